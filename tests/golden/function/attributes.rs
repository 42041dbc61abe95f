/// Adds things.
/// Second line.
#[cfg(target_arch = "x86_64")]
#[allow(unused_variables)]
#[deny(unsafe_op_in_unsafe_fn)]
#[rustfmt::skip]
#[inline]
#[unsafe_target_feature("avx2")]
pub(crate) fn documented(x: u8) -> u8 { x }

#[unsafe_target_feature("avx2")]
#[inline(always)]
#[inline]
fn inline_twice() {}

#[unsafe_target_feature("avx2")]
#[test]
fn guarded_test() {
    assert_eq!(1, 1);
}

// A test of several features returning a `Result`, and the forms of
// `should_panic` and `ignore` it keeps.
#[unsafe_target_feature("avx2, fma")]
#[test]
#[should_panic(expected = "x")]
#[ignore = "slow"]
fn guarded_result_test() -> Result<(), String> {
    Ok(())
}

#[unsafe_target_feature("avx2")]
#[test]
#[should_panic]
#[ignore]
fn guarded_should_panic() {
    panic!();
}

#[unsafe_target_feature("avx2")]
#[test]
#[should_panic = "x"]
fn guarded_should_panic_text() -> () {
    panic!("x");
}

#[unsafe_target_feature("avx2")]
fn inner_attributes() {
    #![allow(unused)]
    //! Inner docs.
    let x = 1;
}
use lunvek::unsafe_target_feature;
