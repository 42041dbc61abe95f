//! Dispatched methods of a type from outside the specialised module. Each
//! copy's methods are compiled with its features, and `mean`, which calls
//! `self.sum()`, calls its own copy's `sum` without going back through the
//! dispatcher.

pub struct Samples(pub Vec<u32>);

#[lunvek::unsafe_target_feature_specialize("sse2", "avx2", dispatch)]
pub mod kernel {
    impl super::Samples {
        pub fn scale(&mut self, by: u32) {
            for x in &mut self.0 {
                *x = x.wrapping_mul(by);
            }
        }

        pub fn sum(&self) -> u32 {
            self.0.iter().fold(0, |acc, x| acc.wrapping_add(*x))
        }

        pub fn mean(&self) -> u32 {
            self.sum() / (self.0.len() as u32).max(1)
        }
    }
}

#[inline(never)]
pub fn caller(samples: &mut Samples) -> u32 {
    samples.scale(3);
    samples.mean()
}
