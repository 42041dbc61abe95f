use lunvek::{unsafe_target_feature, unsafe_target_feature_specialize};

#[unsafe_target_feature("avx2")]
unsafe impl Send for S {}
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]

#[unsafe_target_feature("avx2")]
default impl<T> Tr for T {}
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]

#[unsafe_target_feature("avx2")]
default unsafe impl<T> Tr for T {}
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]

#[unsafe_target_feature("avx2")]
impl S {
    fn a() {}
    default fn b() {}
    //~^ ERROR 5: unsupported by #[unsafe_target_feature(...)]
    fn c() {}
}

#[unsafe_target_feature("avx2")]
impl S {
    const fn a() {}
    //~^ ERROR 5: unsupported by #[unsafe_target_feature(...)]
    fn b() {}
    fn c(self: Box<Self>) {}
    fn d(#[cfg(test)] &self) {}
    fn e(#[inline] self: Box<Self>) {}
    //~^ ERROR 10: unsupported by #[unsafe_target_feature(...)]
    fn f(#[cfg_attr(test, inline)] &self) {}
    //~^ ERROR 27: unsupported by #[unsafe_target_feature(...)]
}
