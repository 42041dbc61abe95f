// Stable compilers refuse `#[inline(always)]` beside `#[target_feature]`:
// the pass-through writes it `#[inline]`, in its place; other forms of
// `inline` stay.
#[unsafe_target_feature("avx2")]
#[inline(always)]
unsafe fn load(p: *const u8) -> u8 {
    *p
}

#[unsafe_target_feature("avx2")]
#[doc = "x"]
#[inline(always)]
#[allow(unused)]
unsafe fn between() {}

#[unsafe_target_feature("avx2")]
unsafe fn inner_attribute() {
    #![inline(always)]
    #![allow(unused)]
    let x = 1;
}

#[unsafe_target_feature("avx2")]
#[inline]
unsafe fn plain() {}

#[unsafe_target_feature("avx2")]
#[inline(never)]
unsafe fn never() {}

#[unsafe_target_feature("avx2")]
#[inline(always, never)]
unsafe fn not_the_always_form() {}

use lunvek::unsafe_target_feature;
