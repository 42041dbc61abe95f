//! An AVX2 loop in a method. The inner function must be compiled with AVX2
//! (ymm registers), and the safe wrapper inlined into its caller.

pub struct Samples(pub Vec<f32>);

#[lunvek::unsafe_target_feature("avx2")]
impl Samples {
    pub fn sum_of_squares(&self) -> f32 {
        let mut acc = [0.0f32; 8];
        let mut chunks = self.0.chunks_exact(8);
        for chunk in &mut chunks {
            for i in 0..8 {
                acc[i] += chunk[i] * chunk[i];
            }
        }
        let tail: f32 = chunks.remainder().iter().map(|x| x * x).sum();
        acc.iter().sum::<f32>() + tail
    }
}

#[no_mangle]
pub fn caller(samples: &Samples) -> f32 {
    samples.sum_of_squares()
}
