// A `use` of an item each copy defines reaches a copy only where the build
// enables that copy's features, so that no path outside the dispatcher runs
// a copy's code on a CPU without them: with "avx2" first, a default build
// has no copy to import from, and names through the `use` do not resolve.
#[unsafe_target_feature_specialize("avx2", "avx2,fma", dispatch)]
pub mod simd {
    pub mod helpers {
        pub fn wide(x: u32) -> u32 { x * 2 }
    }
    pub use self::helpers::wide;
    pub fn twice(x: u32) -> u32 { helpers::wide(x) }
}

pub fn user() -> u32 {
    simd::wide(1)
    //~^ ERROR(rustc) 11: cannot find function `wide` in module `simd`
}

use lunvek::unsafe_target_feature_specialize;
