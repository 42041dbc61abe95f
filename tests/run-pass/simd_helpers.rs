//! SIMD code as it is written: small `#[inline(always)] unsafe fn` helpers
//! beside the safe kernels that call them, in an annotated module, in an
//! annotated impl block and annotated on their own.
#![deny(warnings)]

use lunvek::unsafe_target_feature;

#[unsafe_target_feature("sse2")]
mod kernels {
    use core::arch::x86_64::*;

    /// The caller keeps `at + 4` within `xs`.
    #[inline(always)]
    unsafe fn load(xs: &[f32], at: usize) -> __m128 {
        _mm_loadu_ps(xs.as_ptr().add(at))
    }

    #[inline(always)]
    unsafe fn horizontal_sum(v: __m128) -> f32 {
        let mut lanes = [0.0f32; 4];
        _mm_storeu_ps(lanes.as_mut_ptr(), v);
        lanes.iter().sum()
    }

    pub fn dot(a: &[f32], b: &[f32]) -> f32 {
        let n = a.len().min(b.len()) / 4 * 4;
        // Safe to call where SSE is enabled, as it is in the kernel, from
        // Rust 1.87 on; an `unsafe fn` before.
        #[allow(unused_unsafe)]
        let mut acc = unsafe { _mm_setzero_ps() };
        for i in (0..n).step_by(4) {
            // In bounds: i + 4 <= n.
            acc = unsafe { _mm_add_ps(acc, _mm_mul_ps(load(a, i), load(b, i))) };
        }
        let tail: f32 = a[n..].iter().zip(&b[n..]).map(|(x, y)| x * y).sum();
        tail + unsafe { horizontal_sum(acc) }
    }

    pub struct Samples(pub Vec<f32>);

    impl Samples {
        #[inline(always)]
        unsafe fn quad(&self, at: usize) -> __m128 {
            load(&self.0, at)
        }

        pub fn sum(&self) -> f32 {
            let n = self.0.len() / 4 * 4;
            #[allow(unused_unsafe)]
            let mut acc = unsafe { _mm_setzero_ps() };
            for i in (0..n).step_by(4) {
                acc = unsafe { _mm_add_ps(acc, self.quad(i)) };
            }
            self.0[n..].iter().sum::<f32>() + unsafe { horizontal_sum(acc) }
        }
    }
}

struct Bytes(Vec<u8>);

#[unsafe_target_feature("sse2")]
impl Bytes {
    #[inline(always)]
    unsafe fn first(&self) -> u8 {
        *self.0.get_unchecked(0)
    }

    fn first_or_zero(&self) -> u8 {
        if self.0.is_empty() {
            0
        } else {
            unsafe { self.first() }
        }
    }
}

#[unsafe_target_feature("sse2")]
#[inline(always)]
unsafe fn twice(x: u32) -> u32 {
    x * 2
}

fn main() {
    let a: Vec<f32> = (1..=10).map(|x| x as f32).collect();
    let b = vec![2.0f32; 10];
    assert_eq!(kernels::dot(&a, &b), 110.0);
    assert_eq!(kernels::Samples(a).sum(), 55.0);
    assert_eq!(Bytes(vec![7, 8]).first_or_zero(), 7);
    assert_eq!(Bytes(vec![]).first_or_zero(), 0);
    assert_eq!(unsafe { twice(21) }, 42);
}
