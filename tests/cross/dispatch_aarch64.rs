//! Dispatchers compiled for AArch64: detection through
//! `is_aarch64_feature_detected!`, a feature without stable detection, and a
//! module of x86 entries whose features AArch64 does not know.
#![deny(warnings)]

#[lunvek::unsafe_target_feature_specialize(
    "neon",
    "neon,dotprod",
    "aes,sha2",
    conditional("sve2", target_os = "linux"),
    "ras",
    dispatch
)]
pub mod kernels {
    pub fn dot(a: &[f32], b: &[f32]) -> f32 {
        a.iter().zip(b).map(|(x, y)| x * y).sum()
    }
}

// Entries of another architecture, kept everywhere: they count only when
// the build enables them, so this dispatcher always panics on AArch64.
#[lunvek::unsafe_target_feature_specialize(conditional("avx2", target_arch = "x86_64"), dispatch)]
pub mod elsewhere {
    pub fn two() -> u32 {
        2
    }
}

pub fn caller(a: &[f32]) -> f32 {
    kernels::dot(a, a) + elsewhere::two() as f32
}

// A test checks the CPU with the AArch64 macro, and `ras`, which it cannot
// detect, by the build's features.
#[cfg(test)]
mod tests {
    #[lunvek::unsafe_target_feature("neon,dotprod,ras")]
    #[test]
    fn dot_of_ones() {
        assert_eq!(super::caller(&[1.0]), 3.0);
    }
}
