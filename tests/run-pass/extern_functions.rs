//! `extern "C"` functions and methods keep their ABI (a C function pointer
//! takes them) while their bodies run as Rust inner functions.
#![deny(warnings)]

use lunvek::unsafe_target_feature;

#[unsafe_target_feature("sse2")]
pub extern "C" fn add(a: u32, b: u32) -> u32 {
    a + b
}

#[unsafe_target_feature("sse2")]
pub extern "system" fn negate(x: i32) -> i32 {
    -x
}

pub struct Scale(pub u32);

#[unsafe_target_feature("sse2")]
impl Scale {
    pub extern "C" fn apply(x: u32) -> u32 {
        x * 3
    }
}

fn call(f: extern "C" fn(u32, u32) -> u32) -> u32 {
    f(2, 3)
}

fn main() {
    assert_eq!(call(add), 5);
    let negated: extern "system" fn(i32) -> i32 = negate;
    assert_eq!(negated(4), -4);
    let apply: extern "C" fn(u32) -> u32 = Scale::apply;
    assert_eq!(apply(Scale(1).0 + 1), 6);
}
