// Impls for types from outside the module, which every copy would hold: each
// copy holds the methods as its own trait's, named `copyN_NAME__`, and the
// dispatcher holds the impl once. Receivers of every kind, generics of the
// impl and the method, `where` clauses, an `unsafe fn`, a private method,
// associated items emitted at the dispatcher only; `self.NAME(..)` and
// `Self::NAME` calls between the impl's methods renamed in the copies, other
// calls left alone.
#[unsafe_target_feature_specialize("sse2", "avx2", dispatch)]
pub mod simd {
    use std::ops::Add;

    impl super::Samples {
        pub const LANES: usize = 8;

        pub fn sum(&self) -> f32 { self.0.iter().sum() }
        pub fn scale<T: Into<f32>>(&mut self, by: T) where T: Copy { self.0.iter_mut().for_each(|x| *x *= by.into()); }
        pub fn into_inner(mut self) -> Vec<f32> { self.0.push(0.0); self.0 }
        pub fn mean(&self, other: &Self) -> f32 { self.sum() / Self::count(self) + other.sum() }
        fn count(this: &Self) -> f32 { this.0.len() as f32 }
        /// # Safety
        /// `i` must be in bounds.
        pub unsafe fn get(&self, i: usize) -> f32 { *self.0.get_unchecked(i) }
    }

    #[cfg(not(lunvek_never_set))]
    impl<'a, T: Copy> Add for super::Wrapper<'a, T>
    where
        T: Add<Output = T>,
    {
        type Output = T;
        #[inline]
        fn add(self, rhs: Self) -> Self::Output { *self.0 + *rhs.0 }
    }
}

use lunvek::unsafe_target_feature_specialize;
