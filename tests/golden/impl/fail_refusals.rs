use lunvek::{unsafe_target_feature, unsafe_target_feature_specialize};

#[unsafe_target_feature("avx2")]
unsafe impl Send for S {}
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]: an `unsafe impl` is not rewritten; move the functions that need the features into an impl block without `unsafe`

#[unsafe_target_feature("avx2")]
default impl<T> Tr for T {}
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]: a `default impl` (specialization, unstable) is not rewritten; move the functions that need the features into a plain impl block

#[unsafe_target_feature("avx2")]
default unsafe impl<T> Tr for T {}
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]: a `default impl` (specialization, unstable) is not rewritten; move the functions that need the features into a plain impl block

#[unsafe_target_feature("avx2")]
impl S {
    fn a() {}
    default fn b() {}
    //~^ ERROR 5: unsupported by #[unsafe_target_feature(...)]: a `default fn` (specialization, unstable) is not rewritten; move it into an impl block of its own without the attribute
    fn c() {}
}

#[unsafe_target_feature("avx2")]
impl S {
    const fn a() {}
    //~^ ERROR 5: unsupported by #[unsafe_target_feature(...)]: `const fn` cannot carry target features; leave it outside the annotated item
    fn b() {}
    fn c(self: Box<Self>) {}
    fn d(#[cfg(test)] &self) {}
    fn e(#[inline] self: Box<Self>) {}
    //~^ ERROR 10: unsupported by #[unsafe_target_feature(...)]: the compiler takes only `cfg` and lint attributes on a parameter; remove this one
    fn f(#[cfg_attr(test, inline)] &self) {}
    //~^ ERROR 27: unsupported by #[unsafe_target_feature(...)]: the compiler takes only `cfg` and lint attributes on a parameter; remove this one
}
