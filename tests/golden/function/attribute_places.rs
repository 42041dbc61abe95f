use lunvek::unsafe_target_feature;

// What callers see stays on the outer function.
#[unsafe_target_feature("avx2")]
#[must_use = "the sum is the point"]
#[deprecated(since = "0.2", note = "use `total`")]
#[doc(hidden)]
#[doc(alias = "add_all")]
#[warn(clippy::pedantic)]
#[forbid(unused_mut)]
#[expect(unused_variables)]
pub fn sum(xs: &[u32]) -> u32 {
    let unused = 0;
    xs.iter().sum()
}

// How the body's code is generated goes on the inner function;
// `track_caller` on both.
#[unsafe_target_feature("avx2")]
#[track_caller]
#[cold]
#[inline(never)]
#[target_feature(enable = "fma")]
fn code_generation() {}

// An exported outer function is not inlined.
#[unsafe_target_feature("avx2")]
#[no_mangle]
pub extern "C" fn exported(x: u32) -> u32 {
    x
}

#[unsafe_target_feature("avx2")]
#[export_name = "renamed"]
#[inline]
pub fn renamed() {}

#[unsafe_target_feature("avx2")]
#[unsafe(no_mangle)]
pub fn edition_2024_export() {}

#[unsafe_target_feature("avx2")]
#[test]
#[should_panic(expected = "boom")]
#[ignore = "slow"]
fn panicking_test() {
    panic!("boom")
}

#[unsafe_target_feature("avx2")]
fn inner_style() {
    #![must_use]
    #![track_caller]
    #![cold]
}
