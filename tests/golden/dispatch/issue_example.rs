// The dispatcher beside the copies: each public function forwards to the
// copy of the last entry the CPU can run, the conditional entry's branch
// under its predicate.
#[lunvek::unsafe_target_feature_specialize("sse2", "avx2,fma", conditional("avx512f", target_arch = "x86_64"), dispatch)]
pub mod simd {
    use core::iter::Sum;
    #[for_target_feature("sse2")] pub const LANES: usize = 4;
    #[for_target_feature("avx2")] pub const LANES: usize = 8;
    #[for_target_feature("avx512f")] pub const LANES: usize = 16;
    pub fn lanes() -> usize { LANES }
    pub fn dot(a: &[f32], b: &[f32]) -> f32 { a.iter().zip(b).map(|(x, y)| x * y).sum() }
}
