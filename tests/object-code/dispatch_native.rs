//! A dispatched function and its caller. Built for the machine it runs on
//! (`-C target-cpu=native`), the best entry's features are enabled at compile
//! time, so no detection and no cached choice may be left in the object code.

#[lunvek::unsafe_target_feature_specialize("sse2", "avx2", dispatch)]
pub mod kernel {
    pub fn sum_of_squares(xs: &[f32]) -> f32 {
        xs.iter().map(|x| x * x).sum()
    }
}

#[inline(never)]
pub fn caller(xs: &[f32]) -> f32 {
    kernel::sum_of_squares(xs)
}
