//! The names a rewrite generates capture nothing of the body's: a crate's
//! own `_impl_step` is what the body of the rewritten `step` calls, written
//! out or through a macro, and raw names are rewritten like any other.
#![deny(warnings)]

use lunvek::{unsafe_target_feature, unsafe_target_feature_specialize};

fn _impl_step(x: u32) -> u32 {
    x + 100
}

macro_rules! call_impl_step {
    ($x:expr) => {
        _impl_step($x)
    };
}

#[unsafe_target_feature("sse2")]
fn step(x: u32) -> u32 {
    _impl_step(x) + 1
}

#[unsafe_target_feature("sse2")]
fn step_by_macro(x: u32) -> u32 {
    call_impl_step!(x) + 2
}

fn _impl_pick(x: u8) -> u8 {
    x + 1
}

// Lifetimes, const generics, `impl Trait` arguments and results, as the
// inner function's signature carries them.
#[unsafe_target_feature("sse2")]
fn pick<'a, T: Copy, const N: usize>(xs: &'a [T; N], f: impl Fn(T) -> u8) -> u8 {
    _impl_pick(f(xs[N - 1]))
}

#[unsafe_target_feature("sse2")]
fn odd(xs: &[u32]) -> impl Iterator<Item = u32> + '_ {
    xs.iter().copied().filter(|x| x % 2 == 1)
}

#[unsafe_target_feature("sse2")]
mod m {
    // Rewritten too: its inner function, `_impl__impl_half`, is no snake
    // case.
    #[allow(non_snake_case)]
    pub fn _impl_half(x: u32) -> u32 {
        x / 2
    }

    pub fn half(x: u32) -> u32 {
        _impl_half(x)
    }
}

#[unsafe_target_feature("sse2")]
pub fn r#type(x: u32) -> u32 {
    x * 3
}

struct Word(u32);

#[unsafe_target_feature("sse2")]
impl Word {
    fn r#match(&self, x: u32) -> bool {
        self.0 == x
    }
}

#[unsafe_target_feature_specialize("sse2", dispatch)]
pub mod r#loop {
    pub fn r#in(x: u32) -> u32 {
        x + 5
    }
}

fn main() {
    assert_eq!(step(1), 102);
    assert_eq!(step_by_macro(1), 103);
    assert_eq!(pick(&[1u16, 2, 3], |x| x as u8 * 10), 31);
    assert_eq!(odd(&[1, 2, 3]).collect::<Vec<_>>(), [1, 3]);
    assert_eq!(m::half(8), 4);
    assert_eq!(r#type(2), 6);
    assert!(Word(4).r#match(4));
    assert_eq!(r#loop::r#in(1), 6);
    assert_eq!(loop_sse2::r#in(2), 7);
}
