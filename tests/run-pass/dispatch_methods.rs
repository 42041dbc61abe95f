//! Dispatched impls: an impl of a specialised module for a type from outside
//! it is emitted once, at the dispatcher, and each of its methods calls the
//! copy the CPU runs, whose own calls (`self.sum()`, `Self::zero()`) stay in
//! that copy. The names the dispatch adds draw no naming lint.
#![deny(warnings)]
#![forbid(non_camel_case_types, non_snake_case, non_upper_case_globals)]

pub struct Samples(pub Vec<f32>);

#[derive(Clone, Copy, Debug, PartialEq)]
pub struct F32x8(pub [f32; 8]);

#[derive(Debug, PartialEq)]
pub struct Wrapper<T>(pub T);

pub trait Describe {
    fn describe(&self) -> String;
}

#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
#[lunvek::unsafe_target_feature_specialize("sse2", "avx2", dispatch)]
pub mod simd {
    use super::{Describe, Wrapper};
    use std::ops::Add;

    #[for_target_feature("sse2")]
    fn copy() -> &'static str {
        "sse2"
    }
    #[for_target_feature("avx2")]
    fn copy() -> &'static str {
        "avx2"
    }

    impl super::Samples {
        pub const LABEL: &'static str = "samples";

        pub fn sum(&self) -> f32 {
            self.0.iter().sum()
        }

        /// Generic, with a lifetime and a where clause, returning `Self`.
        pub fn scale<'a, T: Into<f32>>(&'a mut self, by: T) -> &'a mut Self
        where
            T: Copy,
        {
            let by = by.into();
            for x in &mut self.0 {
                *x *= by;
            }
            self
        }

        pub fn which(&self) -> &'static str {
            copy()
        }

        // Calls between the impl's own methods, one of them private.
        pub fn mean(&self) -> f32 {
            self.sum() / Self::count(self)
        }

        fn count(this: &Self) -> f32 {
            this.0.len() as f32
        }

        pub fn into_inner(mut self) -> Vec<f32> {
            self.0.shrink_to_fit();
            self.0
        }

        /// # Safety
        /// `i` must be in bounds.
        pub unsafe fn get_unchecked(&self, i: usize) -> f32 {
            *self.0.get_unchecked(i)
        }

        pub fn new(values: Vec<f32>) -> Self {
            Self(values)
        }
    }

    impl Add for super::F32x8 {
        type Output = Self;

        fn add(self, rhs: Self) -> Self::Output {
            let mut out = self;
            for (x, y) in out.0.iter_mut().zip(rhs.0.iter()) {
                *x += *y;
            }
            out
        }
    }

    // A method named as `Add::add`: each impl's copies name theirs apart.
    impl super::F32x8 {
        pub fn add(self, by: f32) -> Self {
            let mut out = self;
            for x in &mut out.0 {
                *x += by;
            }
            out
        }

        pub fn add_two(self) -> Self {
            self.add(1.0).add(1.0)
        }
    }

    impl<T: Add<Output = T> + Copy> Add for Wrapper<T> {
        type Output = Wrapper<T>;

        fn add(self, rhs: Self) -> Wrapper<T> {
            Wrapper(self.0 + rhs.0)
        }
    }

    impl<T> Describe for Wrapper<T>
    where
        T: std::fmt::Debug,
    {
        fn describe(&self) -> String {
            format!("{:?} in {}", self.0, copy())
        }
    }
}

#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
fn main() {
    let expected = if std::is_x86_feature_detected!("avx2") {
        "avx2"
    } else {
        "sse2"
    };
    let mut samples = Samples::new(vec![1.0, 2.0, 3.0, 4.0]);
    assert_eq!(samples.which(), expected);
    assert_eq!(samples.sum(), 10.0);
    assert_eq!(samples.scale(2u8).sum(), 20.0);
    assert_eq!(samples.mean(), 5.0);
    assert_eq!(unsafe { samples.get_unchecked(3) }, 8.0);
    assert_eq!(Samples::LABEL, "samples");
    assert_eq!(samples.into_inner(), vec![2.0, 4.0, 6.0, 8.0]);

    let a = F32x8([1.0; 8]);
    let b = F32x8([0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0]);
    assert_eq!((a + b).0, [1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0]);
    assert_eq!(a.add_two().0, [3.0; 8]);
    assert_eq!(Wrapper(2) + Wrapper(3), Wrapper(5));
    assert_eq!(Wrapper(7).describe(), format!("7 in {}", expected));
}

#[cfg(not(any(target_arch = "x86", target_arch = "x86_64")))]
fn main() {}
