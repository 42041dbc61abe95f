// Methods of trait impls that name the impl's associated types through
// `Self`: the local trait declares them and the local impl defines them as
// the impl does.
#[unsafe_target_feature("avx2")]
impl Add for Rgb {
    type Output = Self;
    fn add(self, o: Self) -> Self::Output {
        let r: Self::Output = Rgb(self.0 + o.0);
        r
    }
}

#[unsafe_target_feature("avx2")]
impl Mul<u8> for Rgb {
    type Output = Rgb;
    fn mul(self, k: u8) -> Self::Output {
        Self::Output::scaled(self, k)
    }
}

// `next` names `Item` in its signature, `last` in its body only; `size_hint`
// not at all and comes out as it would without it.
#[unsafe_target_feature("avx2")]
impl Iterator for Countdown {
    type Item = u32;
    fn next(&mut self) -> Option<Self::Item> {
        None
    }
    fn size_hint(&self) -> (usize, Option<usize>) {
        (0, Some(0))
    }
    fn last(self) -> Option<u32> {
        let none: Option<Self::Item> = None;
        none
    }
}

#[unsafe_target_feature("avx2")]
impl<T: Copy> Iterator for It<'_, T> {
    type Item = T;
    fn next(&mut self) -> Option<Self::Item> {
        None
    }
}

// Unsized self types; `Self::SEED` goes through the type as it always did.
#[unsafe_target_feature("avx2")]
impl Checksum for [u8] {
    type Sum = u32;
    const SEED: u32 = 7;
    fn checksum(&self) -> Self::Sum {
        Self::SEED
    }
}

#[unsafe_target_feature("avx2")]
impl Checksum for str {
    type Sum = u64;
    const SEED: u32 = 1;
    fn checksum(&self) -> Self::Sum {
        0
    }
}

#[unsafe_target_feature("avx2")]
impl Checksum for dyn Shape {
    type Sum = f64;
    const SEED: u32 = 0;
    fn checksum(&self) -> Self::Sum {
        self.area()
    }
}

// An unsized associated type; one that names another; a generic one with
// its where clause; one defined twice under `cfg`; `Self::` paths in bounds
// and where clauses.
#[unsafe_target_feature("avx2")]
impl Deref for Name {
    type Target = str;
    fn deref(&self) -> &Self::Target {
        &self.0
    }
}

// Declared sized where the signature needs a size, unless written without
// one: `&'static str` has one; `core::primitive::str` and `[u8]` have none,
// and behind a reference the size does not matter.
#[unsafe_target_feature("avx2")]
impl Names for N {
    type Short = &'static str;
    type Long = core::primitive::str;
    type Bytes = [u8];
    type Boxed = Box<[u8]>;
    fn all(&self) -> (Self::Short, &Self::Long, Box<Self::Bytes>, &Self::Boxed) {
        todo!()
    }
}

#[unsafe_target_feature("avx2")]
impl Pair for P {
    type First = Self::Second;
    type Second = u8;
    #[cfg(unix)]
    type Third = u8;
    #[cfg(not(unix))]
    type Third = u16;
    fn first(&self) -> Self::First {
        0
    }
    fn fill<I: IntoIterator<Item = Self::Third>>(&mut self, i: I)
    where
        Vec<Self::Second>: Extend<I::Item>,
    {
    }
}

#[unsafe_target_feature("avx2")]
impl Lending for Windows {
    type Item<'a> = &'a [u8] where Self: 'a;
    fn next<'a>(&'a mut self) -> Option<Self::Item<'a>> {
        None
    }
}

// A signature that names a supertrait's type through `Self` makes the
// implemented trait the local trait's supertrait, which then declares no
// types of its own; other methods of the impl come out as before.
#[unsafe_target_feature("avx2")]
impl DoubleEndedIterator for Countdown {
    fn next_back(&mut self) -> Option<Self::Item> {
        let none: Option<Self::Item> = None;
        none
    }
    fn nth_back(&mut self, n: usize) -> Option<u32> {
        None
    }
}

#[unsafe_target_feature("avx2")]
impl<T: Copy> IndexMut<usize> for Grid<T>
where
    T: Default,
{
    fn index_mut(&mut self, i: usize) -> &mut Self::Output {
        &mut self.0[i]
    }
}

// Left as they are: an inherent impl, and `Self::` paths to anything other
// than the impl's associated types outside the signature (a constant, a
// variant, a function), and a supertrait's type written through its
// trait.
#[unsafe_target_feature("avx2")]
impl Colour {
    const DEFAULT: Self = Self::Red;
    fn pick(&self) -> Self {
        Self::DEFAULT
    }
}

#[unsafe_target_feature("avx2")]
impl Add for Colour {
    type Output = Colour;
    fn add(self, o: Self) -> Colour {
        Self::mix(Self::Red, o)
    }
}

#[unsafe_target_feature("avx2")]
impl DoubleEndedIterator for Countdown {
    fn next_back(&mut self) -> Option<<Self as Iterator>::Item> {
        None
    }
}

use lunvek::unsafe_target_feature;
