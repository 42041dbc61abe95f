//! A library with a dispatched module: its copies are not part of its API.
#![deny(warnings)]

#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
#[lunvek::unsafe_target_feature_specialize("sse2", "avx2,fma", dispatch)]
pub mod simd {
    pub use core::ops::Range;

    // Used by no copy's function: public API before, dead code now.
    #[for_target_feature("sse2")]
    pub const LANES: usize = 4;
    #[for_target_feature("avx2")]
    pub const LANES: usize = 8;
    pub struct Unused;

    pub fn dot(a: &[f32], b: &[f32]) -> f32 {
        a.iter().zip(b).map(|(x, y)| x * y).sum()
    }

    pub fn span(n: usize) -> Range<usize> {
        0..n
    }
}
