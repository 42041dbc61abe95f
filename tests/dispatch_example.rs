//! The dispatcher of a module with an AVX-512 entry, built by the stable
//! compiler (the oldest supported one, which the run-pass cases also meet,
//! has no stable `avx512f`): the copy each function calls is the one the
//! detection macros pick.
#![deny(warnings)]
#![cfg(any(target_arch = "x86", target_arch = "x86_64"))]

#[lunvek::unsafe_target_feature_specialize(
    "sse2",
    "avx2,fma",
    conditional("avx512f", target_arch = "x86_64"),
    dispatch
)]
pub mod simd {
    #[for_target_feature("sse2")]
    pub const LANES: usize = 4;
    #[for_target_feature("avx2")]
    pub const LANES: usize = 8;
    #[for_target_feature("avx512f")]
    pub const LANES: usize = 16;
    pub fn lanes() -> usize {
        LANES
    }
    pub fn dot(a: &[f32], b: &[f32]) -> f32 {
        a.iter().zip(b).map(|(x, y)| x * y).sum()
    }
}

fn expected_lanes() -> usize {
    if cfg!(target_arch = "x86_64") && is_x86_feature_detected!("avx512f") {
        16
    } else if is_x86_feature_detected!("avx2") && is_x86_feature_detected!("fma") {
        8
    } else {
        4
    }
}

#[test]
fn calls_the_copy_the_detection_macros_pick() {
    assert_eq!(simd::lanes(), expected_lanes());
    let a: Vec<f32> = (0..100).map(|i| i as f32).collect();
    assert_eq!(simd::dot(&a, &a), (0..100).map(|i| (i * i) as f32).sum());
    // The copies are still there, unchanged.
    assert_eq!(simd_sse2::lanes(), 4);
}

// "x86-64-v4" needs the AVX-512 features, stable from 1.89: this compiler
// builds its copy, and the dispatcher picks it where the CPU has them.
#[cfg(target_arch = "x86_64")]
pub mod v3_name {
    pub const NAME: &str = "x86-64-v3";
}

#[cfg(target_arch = "x86_64")]
#[lunvek::unsafe_target_feature_specialize("", "x86-64-v3", "x86-64-v4", dispatch)]
pub mod levels {
    #[for_target_feature("")]
    pub const NAME: &str = "fallback";
    // In the v3 and v4 copies; the v4 copy's own NAME shadows it.
    #[for_target_feature("x86-64-v3")]
    #[allow(unused_imports)]
    use super::v3_name::*;
    #[for_target_feature("x86-64-v4")]
    pub const NAME: &str = "x86-64-v4";
    pub fn name() -> &'static str {
        NAME
    }
}

#[cfg(target_arch = "x86_64")]
#[test]
fn levels_up_to_v4() {
    let v3 = is_x86_feature_detected!("cmpxchg16b")
        && is_x86_feature_detected!("popcnt")
        && is_x86_feature_detected!("sse4.2")
        && is_x86_feature_detected!("avx2")
        && is_x86_feature_detected!("bmi1")
        && is_x86_feature_detected!("bmi2")
        && is_x86_feature_detected!("f16c")
        && is_x86_feature_detected!("fma")
        && is_x86_feature_detected!("lzcnt")
        && is_x86_feature_detected!("movbe")
        && is_x86_feature_detected!("xsave");
    let v4 = v3
        && is_x86_feature_detected!("avx512f")
        && is_x86_feature_detected!("avx512bw")
        && is_x86_feature_detected!("avx512cd")
        && is_x86_feature_detected!("avx512dq")
        && is_x86_feature_detected!("avx512vl");
    let expected = match (v3, v4) {
        (_, true) => "x86-64-v4",
        (true, false) => "x86-64-v3",
        _ => "fallback",
    };
    assert_eq!(levels::name(), expected);
}
