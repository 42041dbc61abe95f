//! A client naming a copy: a safe call into AVX2 code without a check of
//! the CPU, refused because the copies are private to `dep` (E0603).
#![forbid(unsafe_code)]

pub fn unchecked(a: &[f32]) -> f32 {
    dep::simd_avx2_fma::dot(a, a)
    //~^ ERROR(rustc) 10: module `simd_avx2_fma` is private
}

pub fn copy_constant() -> usize {
    dep::simd_sse2::LANES
    //~^ ERROR(rustc) 10: module `simd_sse2` is private
}
