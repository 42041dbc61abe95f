// Without the standard library the choice is the build's: no detection, no
// override, nothing that names `std`. With `std_if` the dispatcher holds
// both, each under its side of the predicate.
#[unsafe_target_feature_specialize("", "avx2", dispatch(no_std))]
pub mod bare {
    pub fn f() -> u32 { 1 }
}
#[unsafe_target_feature_specialize("sse2", "avx2", dispatch(std_if(feature = "std")))]
pub mod either {
    pub fn f() -> u32 { 1 }
}

use lunvek::unsafe_target_feature_specialize;
