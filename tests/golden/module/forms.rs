#[unsafe_target_feature("avx2")]
pub mod m {
    //! Module docs.
    use std::mem;
    pub struct S;
    #[for_target_feature("avx2")]
    //~^ ERROR 7: cannot find attribute `for_target_feature` in this scope
    const C: u32 = 2;
    pub fn f(x: u8) -> u8 {
        x
    }
    impl S {
        pub fn g(&self) {}
    }
    mod nested {
        fn h() {}
        mod deeper;
    }
    fn no_body();
    unsafe fn u() {}
}

#[unsafe_target_feature("avx2")]
mod declared;

#[unsafe_target_feature("avx2")]
mod refusals {
    const fn a() {}
    //~^ ERROR 5: unsupported by #[unsafe_target_feature(...)]: `const fn` cannot carry target features; leave it outside the annotated item
    fn ok() {}
    #[for_target_feature("avx2")]
    //~^ ERROR 5: unsupported by #[unsafe_target_feature(...)]: `for_target_feature` marks items of a module under `#[unsafe_target_feature_specialize(...)]`; remove it, or specialise the module
    fn marked() {}
    async fn b() {}
}
use lunvek::unsafe_target_feature;
