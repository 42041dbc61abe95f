// Errors the compiler finds inside rewritten code point at the user's own
// tokens.
use lunvek::{unsafe_target_feature, unsafe_target_feature_specialize};

#[unsafe_target_feature("sse2")]
fn free(x: u32) -> u32 {
    let y: u8 = x;
    //~^ ERROR(rustc) 17: mismatched types
    y
    //~^ ERROR(rustc) 5: mismatched types
}

struct S;

#[unsafe_target_feature("sse2")]
impl S {
    fn method(&self, n: u8) -> bool {
        #![allow(unused)]
        n + "one"
        //~^ ERROR(rustc) 11: cannot add `&str` to `u8`
        //~| HELP the trait `Add<&str>` is not implemented for `u8`
    }
}

#[unsafe_target_feature_specialize("sse2", "sse3")]
mod simd {
    pub fn f() -> u8 {
        missing_function()
        //~^ ERROR(rustc) 9: cannot find function `missing_function` in this scope
    }
}
