// A dispatched function that returns `impl Trait`: each copy's opaque type is
// its own, so no one dispatcher returns them all. The refusal stands on the
// return type, and the copies keep the function.
#[lunvek::unsafe_target_feature_specialize("sse2", "avx2", dispatch)]
pub mod simd {
    pub fn evens(xs: &[u32]) -> impl Iterator<Item = &u32> + '_ {
    //~^ ERROR 33: cannot dispatch: the function returns `impl Trait`, which is an opaque type of its own in each copy; return a concrete type or a `Box<dyn Trait>`
        xs.iter().filter(|x| *x % 2 == 0)
    }

    pub fn plain(x: u32) -> u32 {
        x
    }
}

pub fn uses(xs: &[u32]) -> usize {
    simd_sse2::evens(xs).count() + simd::plain(1) as usize
}
