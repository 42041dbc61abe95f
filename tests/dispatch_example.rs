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
