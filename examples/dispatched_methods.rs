//! Methods dispatched like functions: an `Add` impl and inherent methods for
//! types defined outside the specialised module, written once inside it. The
//! impls are emitted once, beside the copies; each method checks the CPU
//! (once per module, then cached) and calls the SSE2 or the AVX2 copy of its
//! body. `main` checks the results against plain code and says which copy
//! ran.

#[derive(Clone, Copy, Debug, PartialEq)]
pub struct F32x8(pub [f32; 8]);

pub struct Samples(pub Vec<f32>);

#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
#[lunvek::unsafe_target_feature_specialize("sse2", "avx2", dispatch)]
mod simd {
    use super::{F32x8, Samples};
    use std::ops::Add;

    #[for_target_feature("sse2")]
    const COPY: &str = "sse2";
    #[for_target_feature("avx2")]
    const COPY: &str = "avx2";

    impl Add for F32x8 {
        type Output = F32x8;

        fn add(self, rhs: F32x8) -> F32x8 {
            let mut out = self;
            for (x, y) in out.0.iter_mut().zip(rhs.0) {
                *x += y;
            }
            out
        }
    }

    impl Samples {
        pub fn sum(&self) -> f32 {
            self.0.iter().sum()
        }

        pub fn scale(&mut self, by: f32) {
            for x in &mut self.0 {
                *x *= by;
            }
        }

        /// Calls `sum` of its own copy, not through the dispatcher.
        pub fn mean(&self) -> f32 {
            self.sum() / self.0.len() as f32
        }

        /// The copy that ran.
        pub fn which(&self) -> &'static str {
            COPY
        }
    }
}

#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
fn main() {
    let a = F32x8([1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0]);
    let b = F32x8([0.5; 8]);
    assert_eq!((a + b).0, [1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5]);

    let mut samples = Samples((1..=8).map(|x| x as f32).collect());
    samples.scale(2.0);
    assert_eq!(samples.sum(), 72.0);
    assert_eq!(samples.mean(), 9.0);

    let expected = if is_x86_feature_detected!("avx2") {
        "avx2"
    } else {
        "sse2"
    };
    assert_eq!(samples.which(), expected);
    println!(
        "Add and the methods of Samples ran the {} copy",
        samples.which()
    );
}

#[cfg(not(any(target_arch = "x86", target_arch = "x86_64")))]
fn main() {
    println!("this example needs an x86 CPU");
}
