// A refused item stays beside its error where it compiles as written (less
// a refused attribute), so its uses resolve and each refusal is the one
// error it causes.
use lunvek::unsafe_target_feature;

pub struct S;

#[unsafe_target_feature("avx2")]
impl S {
    pub const fn zero() -> u32 {
    //~^ ERROR 9: unsupported by #[unsafe_target_feature(...)]: `const fn` cannot carry target features; leave it outside the annotated item
        0
    }

    pub fn one(&self) -> u32 {
        1
    }
}

#[unsafe_target_feature("avx2")]
pub mod m {
    #[inline(sometimes)]
    //~^ ERROR 5: unsupported by #[unsafe_target_feature(...)]: `inline` is not written in a form the compiler takes; write it as `#[inline]`, `#[inline(always)]` or `#[inline(never)]`
    pub fn two() -> u32 {
        2
    }
}

#[unsafe_target_feature(avx2)]
//~^ ERROR 25: expected string literal: the features go in one string, separated by commas; write `#[unsafe_target_feature("avx2")]`
pub fn three() -> u32 {
    3
}

#[unsafe_target_feature("avx2")]
pub struct Four(pub u32);
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]: a struct holds no function to rewrite; put the attribute on the functions, impl blocks or modules that need the features

pub fn uses() -> u32 {
    S::zero() + S.one() + m::two() + three() + Four(4).0
}
