#[unsafe_target_feature("avx2")]
unsafe impl Send for S {}

#[unsafe_target_feature("avx2")]
default impl<T> Tr for T {}

#[unsafe_target_feature("avx2")]
default unsafe impl<T> Tr for T {}

#[unsafe_target_feature("avx2")]
impl S {
    fn a() {}
    default fn b() {}
    fn c() {}
}

#[unsafe_target_feature("avx2")]
impl S {
    const fn a() {}
    fn b() {}
    fn c(self: Box<Self>) {}
    fn d(#[cfg(test)] &self) {}
}
use lunvek::unsafe_target_feature;
