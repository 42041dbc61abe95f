// `#[inline(always)] unsafe fn` helpers beside the kernels that call them,
// in a module and in an impl block.
#[unsafe_target_feature("avx2")]
mod kernels {
    use core::arch::x86_64::*;

    #[inline(always)]
    unsafe fn load(xs: &[f32], at: usize) -> __m256 {
        _mm256_loadu_ps(xs.as_ptr().add(at))
    }

    pub fn sum(xs: &[f32]) -> f32 {
        let v = unsafe { load(xs, 0) };
        0.0
    }

    impl Samples {
        #[inline(always)]
        unsafe fn quad(&self, at: usize) -> __m256 {
            load(&self.0, at)
        }
    }
}

use lunvek::unsafe_target_feature;
