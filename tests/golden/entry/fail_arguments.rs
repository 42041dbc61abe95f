use lunvek::{unsafe_target_feature, unsafe_target_feature_specialize};

#[unsafe_target_feature]
//~^ ERROR 1: unexpected end of input, expected string literal: the features go in one string, separated by commas; write `#[unsafe_target_feature("avx2")]`
fn no_parens() {}

#[unsafe_target_feature()]
//~^ ERROR 1: unexpected end of input, expected string literal: the features go in one string, separated by commas; write `#[unsafe_target_feature("avx2")]`
fn empty() {}

#[unsafe_target_feature(avx2)]
//~^ ERROR 25: expected string literal: the features go in one string, separated by commas; write `#[unsafe_target_feature("avx2")]`
fn ident() {}

#[unsafe_target_feature(b"avx2")]
//~^ ERROR 25: expected string literal: the features go in one string, separated by commas; write `#[unsafe_target_feature("avx2")]`
fn byte_string() {}

#[unsafe_target_feature(("avx2"))]
//~^ ERROR 25: expected string literal: the features go in one string, separated by commas; write `#[unsafe_target_feature("avx2")]`
fn group() {}

#[unsafe_target_feature(-1)]
//~^ ERROR 25: expected string literal: the features go in one string, separated by commas; write `#[unsafe_target_feature("avx2")]`
fn negative() {}

#[unsafe_target_feature("avx2" "fma")]
//~^ ERROR 32: unexpected token: the features go in one string, separated by commas; write `#[unsafe_target_feature("avx2,fma")]`
fn two() {}

#[unsafe_target_feature("avx2",)]
//~^ ERROR 31: unexpected token: the features go in one string, separated by commas; write `#[unsafe_target_feature("avx2")]`
fn trailing_comma() {}

#[unsafe_target_feature("avx2", "fma")]
//~^ ERROR 31: unexpected token: the features go in one string, separated by commas; write `#[unsafe_target_feature("avx2,fma")]`
fn two_with_comma() {}

#[unsafe_target_feature(true)]
//~^ ERROR 25: expected string literal: the features go in one string, separated by commas; write `#[unsafe_target_feature("avx2")]`
fn boolean() {}

// The corrected argument keeps dotted names and reads through parentheses.
#[unsafe_target_feature((sse4.1, avx2))]
//~^ ERROR 25: expected string literal: the features go in one string, separated by commas; write `#[unsafe_target_feature("sse4.1,avx2")]`
fn dotted_names() {}
