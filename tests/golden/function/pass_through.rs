#[unsafe_target_feature("avx2")]
unsafe fn f(&self) {}

#[unsafe_target_feature("avx2")]
const unsafe fn c() {}

#[unsafe_target_feature("avx2")]
#[deprecated]
unsafe extern "C" fn e(x: u8, (a, b): (u8, u8)) {
    #![allow(unused)]
}
use lunvek::unsafe_target_feature;
