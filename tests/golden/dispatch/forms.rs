// What the dispatcher forwards and how: the signature as written (generics
// with a turbofish, `_` named as the copies name it, `mut` dropped), the
// kept attributes, `unsafe fn` with its ABI and `async` but not `const`,
// any pattern of an `unsafe fn`; what it leaves alone: private functions,
// test functions, marked items, nested modules, functions the copies refuse.
#[unsafe_target_feature_specialize("sse2", "avx2", dispatch)]
#[doc = "Kernels."]
pub(crate) mod kernels {
    //! Inner docs stay with the module.
    use std::fmt::Debug;
    #[for_target_feature("avx2")]
    use std::arch::x86_64::__m256;
    // Of the module's own items: reached in the first copy, `pub` no wider
    // than the crate.
    use self::nested::not_forwarded;
    pub use self::{nested::not_forwarded as reexported, private::P};

    /// Documented.
    #[inline]
    #[cfg(not(lunvek_never_set))]
    pub fn generic<'a, T: Debug + 'a, const N: usize>(xs: &'a [T; N], mut n: usize, _: bool) -> Option<&'a T>
    where
        T: Clone,
    {
        n += 1;
        xs.get(n)
    }

    pub fn hidden_generic(x: impl Debug) -> String {
        format!("{:?}", x)
    }

    /// # Safety
    /// `p` must be readable.
    pub unsafe fn read(p: *const u8) -> u8 {
        *p
    }

    /// # Safety
    /// None beyond the features: the forwarder is not `const`.
    pub const unsafe fn constant() -> u8 {
        1
    }

    /// # Safety
    /// None beyond the features: patterns forward as their copies bind them.
    pub unsafe fn pair((a, b): (u8, u8), _: u8, c @ 1..=9: u8) -> u8 {
        a + b + c
    }

    /// # Safety
    /// None beyond the features.
    pub async unsafe fn later(x: u8) -> u8 {
        x
    }

    /// # Safety
    /// None beyond the features.
    pub unsafe extern "C" fn for_c(x: u8) -> u8 {
        x
    }

    pub(super) fn parent_only() {}
    pub(self) fn private_too() {}
    fn private() {}

    #[test]
    fn a_test() {}

    #[for_target_feature("avx2")]
    pub fn only_avx2() {}

    pub const fn refused_by_the_copies() {}
    //~^ ERROR 9: unsupported by #[unsafe_target_feature(...)]: `const fn` cannot carry target features; leave it outside the annotated item

    pub mod nested {
        pub fn not_forwarded() {}
    }
    mod private {
        pub const P: u8 = 1;
    }
}

use lunvek::unsafe_target_feature_specialize;
