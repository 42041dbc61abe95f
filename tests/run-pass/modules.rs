//! Modules rewritten item by item, and specialised copies of a module.
#![deny(warnings)]
// Each copy keeps items the program does not call.
#![allow(dead_code)]

use lunvek::{unsafe_target_feature, unsafe_target_feature_specialize};

#[unsafe_target_feature("sse2")]
mod kernels {
    //! Everything in here is compiled with SSE2.
    use std::ops::Add;

    pub struct Acc(pub u32);

    pub fn double(x: u32) -> u32 {
        x.add(x)
    }

    impl Acc {
        pub fn push(&mut self, x: u32) {
            self.0 += x;
        }
    }

    pub mod nested {
        pub fn triple(x: u32) -> u32 {
            x * 3
        }
    }

    pub const ANSWER: u32 = 42;
}

#[unsafe_target_feature_specialize("sse2", "sse3", conditional("avx512f", lunvek_never_set))]
mod simd {
    #[for_target_feature("sse2")]
    pub const CONSTANT: u32 = 1;
    #[for_target_feature("sse3")]
    pub const CONSTANT: u32 = 2;

    #[for_target_feature("sse3")]
    pub fn only_with_sse3() -> bool {
        true
    }

    pub fn func(x: u32) -> u32 {
        x + CONSTANT
    }

    #[for_target_feature["sse2"]]
    pub mod inner {
        pub fn id(x: u32) -> u32 {
            x
        }
    }
}

#[unsafe_target_feature_specialize(conditional(
    "sse2,sse3",
    any(target_arch = "x86", target_arch = "x86_64")
))]
pub mod gated {
    pub fn one() -> u8 {
        1
    }
}

fn main() {
    assert_eq!(kernels::double(4), 8);
    let mut acc = kernels::Acc(1);
    acc.push(2);
    assert_eq!(acc.0, 3);
    assert_eq!(kernels::nested::triple(2), 6);
    assert_eq!(kernels::ANSWER, 42);
    assert_eq!(simd_sse2::CONSTANT, 1);
    assert_eq!(simd_sse2::func(1), 2);
    assert_eq!(simd_sse2::inner::id(5), 5);
    assert_eq!(simd_sse3::func(1), 3);
    assert!(simd_sse3::only_with_sse3());
    #[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
    assert_eq!(gated_sse2_sse3::one(), 1);
}
