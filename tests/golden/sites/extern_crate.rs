// Names that `extern crate` binds, and names a block binds for the items
// inside it.
#[macro_use]
extern crate lunvek;
extern crate lunvek as simd;

#[simd::unsafe_target_feature("avx2")]
pub fn through_extern_crate() {}

// `#[macro_use]` puts the attributes in the scope of every module.
mod anywhere {
    #[unsafe_target_feature("avx2")]
    fn bare() {}
}

pub fn outer() {
    use lunvek::unsafe_target_feature as local;
    fn nested() {
        #[local("avx2")]
        fn sees_the_block_outside() {}
    }
    nested();
}
