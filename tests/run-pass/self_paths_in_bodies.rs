//! Methods whose bodies alone name the impl's associated types through
//! `Self`, where the adapter's search of the compiler's trees must find
//! them: deep in nested groups, in a closure, next to other `Self` paths,
//! and in bodies a `macro_rules!` wrote, whose text is not the tokens'.
#![deny(warnings)]

use lunvek::unsafe_target_feature;

struct Counter(u32);

impl Iterator for Counter {
    type Item = u32;
    fn next(&mut self) -> Option<u32> {
        self.0 = self.0.checked_sub(1)?;
        Some(self.0)
    }
}

trait Total {
    type Sum;
    fn total(&mut self) -> u64;
    fn first_pair(&mut self) -> usize;
}

#[unsafe_target_feature("sse2")]
impl Total for Counter {
    type Sum = u64;
    // Only in nested groups: a block, an `if`, an array type, a closure.
    fn total(&mut self) -> u64 {
        let mut sum = 0;
        {
            if self.0 > 0 {
                let add = |n: u32| -> Self::Sum { u64::from(n) };
                let parts: [Option<Self::Sum>; 1] = [None];
                for n in self.by_ref() {
                    sum += add(n) + parts[0].unwrap_or(0);
                }
            }
        }
        sum
    }
    // Beside paths through `Self` that name no associated type.
    fn first_pair(&mut self) -> usize {
        let pair: (Option<<Self as Iterator>::Item>, Self::Sum) = (self.next(), 1);
        core::mem::size_of::<Self>() + pair.1 as usize + pair.0.map_or(0, |n| n as usize)
    }
}

// A body a macro wrote: its tokens come from the macro's arguments, so the
// text of the definition does not show them.
macro_rules! doubling_impl {
    ($name:ident, $self_type:ident, $item:ident) => {
        struct $name(u8);

        #[unsafe_target_feature("sse2")]
        impl Iterator for $name {
            type Item = u16;
            fn next(&mut self) -> Option<u16> {
                let value: Option<$self_type::$item> = Some(u16::from(self.0) * 2);
                self.0 = self.0.checked_sub(1)?;
                value
            }
        }
    };
}

doubling_impl!(Doubler, Self, Item);

fn main() {
    assert_eq!(Counter(4).total(), 3 + 2 + 1);
    assert_eq!(Counter(3).first_pair(), 4 + 1 + 2);
    assert_eq!(Doubler(2).collect::<Vec<u16>>(), [4, 2]);
}
