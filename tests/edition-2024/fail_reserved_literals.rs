// Edition 2024 reserves `#"x"#` and `##`; the compiler refuses them and hands
// them on as literals. Where a string is read they are refused like any
// other token; elsewhere they pass through, so the compiler's own errors are
// the only ones there.
use lunvek::{unsafe_target_feature, unsafe_target_feature_specialize};

#[unsafe_target_feature(#"avx2"#)]
//~^ ERROR 25: expected string literal: the features go in one string, separated by commas; write `#[unsafe_target_feature("avx2")]`
//~| ERROR(rustc) 25: invalid string literal
pub fn guarded() {}

#[unsafe_target_feature(##)]
//~^ ERROR 25: expected string literal: the features go in one string, separated by commas; write `#[unsafe_target_feature("avx2")]`
//~| ERROR(rustc) 25: reserved multi-hash token is forbidden
pub fn hashes() {}

#[unsafe_target_feature_specialize(##"avx2"##)]
//~^ ERROR 36: expected string literal
//~| ERROR(rustc) 36: invalid string literal
mod specialised {}

#[unsafe_target_feature_specialize(conditional(#"avx2"#, target_arch = "x86_64"))]
//~^ ERROR 48: expected string literal
//~| ERROR(rustc) 48: invalid string literal
mod conditional {}

#[unsafe_target_feature_specialize("avx2")]
mod marked {
    #[for_target_feature(#"avx2"#)]
    //~^ ERROR 26: expected string literal
    //~| ERROR(rustc) 26: invalid string literal
    pub fn only_avx2() {}
}

#[unsafe_target_feature("avx2")]
#[doc = #"text"#]
//~^ ERROR(rustc) 9: invalid string literal
pub fn kept(_: [u8; #"2"#]) -> u8 {
//~^ ERROR(rustc) 21: invalid string literal
    let _ = ##;
    //~^ ERROR(rustc) 13: reserved multi-hash token is forbidden
    0
}

pub struct S;

#[unsafe_target_feature("avx2")]
impl S {
    pub fn method(&self) -> &str {
        #"x"#
        //~^ ERROR(rustc) 9: invalid string literal
    }
}

#[unsafe_target_feature_specialize("avx2")]
mod copied {
    pub const TEXT: &str = #"x"#;
    //~^ ERROR(rustc) 28: invalid string literal
}
