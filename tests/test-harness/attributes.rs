//! Rewritten tests keep what their attributes say, built as a test harness:
//! `should_panic` passes on the expected panic, `ignore` skips, and a test
//! that `cfg_attr` makes one inside an annotated module is one.

use lunvek::unsafe_target_feature;

#[unsafe_target_feature("sse2")]
#[test]
#[should_panic(expected = "boom")]
fn panics_as_expected() {
    panic!("boom")
}

#[unsafe_target_feature("sse2")]
#[test]
#[ignore = "never run by default"]
fn ignored() {
    panic!("an ignored test ran")
}

#[unsafe_target_feature("sse2")]
mod listed {
    #[cfg_attr(test, test)]
    #[cfg_attr(test, should_panic)]
    fn listed_should_panic() {
        panic!("listed")
    }

    #[test]
    fn passes() {
        assert_eq!(1 + 1, 2);
    }
}
