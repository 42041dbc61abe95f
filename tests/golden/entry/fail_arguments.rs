#[unsafe_target_feature]
fn no_parens() {}

#[unsafe_target_feature()]
fn empty() {}

#[unsafe_target_feature(avx2)]
fn ident() {}

#[unsafe_target_feature(b"avx2")]
fn byte_string() {}

#[unsafe_target_feature(("avx2"))]
fn group() {}

#[unsafe_target_feature(-1)]
fn negative() {}

#[unsafe_target_feature("avx2" "fma")]
fn two() {}

#[unsafe_target_feature("avx2",)]
fn trailing_comma() {}

#[unsafe_target_feature("avx2", "fma")]
fn two_with_comma() {}

#[unsafe_target_feature(true)]
fn boolean() {}
use lunvek::unsafe_target_feature;
