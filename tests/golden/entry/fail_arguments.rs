use lunvek::{unsafe_target_feature, unsafe_target_feature_specialize};

#[unsafe_target_feature]
//~^ ERROR 1: unexpected end of input, expected string literal
fn no_parens() {}

#[unsafe_target_feature()]
//~^ ERROR 1: unexpected end of input, expected string literal
fn empty() {}

#[unsafe_target_feature(avx2)]
//~^ ERROR 25: expected string literal
fn ident() {}

#[unsafe_target_feature(b"avx2")]
//~^ ERROR 25: expected string literal
fn byte_string() {}

#[unsafe_target_feature(("avx2"))]
//~^ ERROR 25: expected string literal
fn group() {}

#[unsafe_target_feature(-1)]
//~^ ERROR 25: expected string literal
fn negative() {}

#[unsafe_target_feature("avx2" "fma")]
//~^ ERROR 32: unexpected token
fn two() {}

#[unsafe_target_feature("avx2",)]
//~^ ERROR 31: unexpected token
fn trailing_comma() {}

#[unsafe_target_feature("avx2", "fma")]
//~^ ERROR 31: unexpected token
fn two_with_comma() {}

#[unsafe_target_feature(true)]
//~^ ERROR 25: expected string literal
fn boolean() {}
