// Errors the compiler finds inside rewritten code point at the user's own
// tokens.
use lunvek::{unsafe_target_feature, unsafe_target_feature_specialize};

#[unsafe_target_feature("sse2")]
fn free(x: u32) -> u32 {
    let y: u8 = x;
    y
}

struct S;

#[unsafe_target_feature("sse2")]
impl S {
    fn method(&self, n: u8) -> bool {
        #![allow(unused)]
        n + "one"
    }
}

#[unsafe_target_feature_specialize("sse2", "sse3")]
mod simd {
    pub fn f() -> u8 {
        missing_function()
    }
}

fn main() {}
