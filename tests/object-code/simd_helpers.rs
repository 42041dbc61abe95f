//! An AVX2 kernel in an annotated module that calls an
//! `#[inline(always)] unsafe fn` load helper. The kernel's inner function
//! must use ymm registers and have the helper inlined.
#![deny(warnings)]

#[lunvek::unsafe_target_feature("avx2")]
pub mod kernels {
    use core::arch::x86_64::*;

    /// The caller keeps `at + 8` within `xs`.
    #[inline(always)]
    unsafe fn load_helper(xs: &[f32], at: usize) -> __m256 {
        _mm256_loadu_ps(xs.as_ptr().add(at))
    }

    pub fn dot_kernel(a: &[f32], b: &[f32]) -> f32 {
        let n = a.len().min(b.len()) / 8 * 8;
        // Safe to call where AVX is enabled, as it is in the kernel.
        let mut acc = _mm256_setzero_ps();
        for i in (0..n).step_by(8) {
            acc =
                unsafe { _mm256_add_ps(acc, _mm256_mul_ps(load_helper(a, i), load_helper(b, i))) };
        }
        let mut lanes = [0.0f32; 8];
        unsafe { _mm256_storeu_ps(lanes.as_mut_ptr(), acc) };
        lanes.iter().sum()
    }
}

#[no_mangle]
pub fn dot_caller(a: &[f32], b: &[f32]) -> f32 {
    kernels::dot_kernel(a, b)
}
