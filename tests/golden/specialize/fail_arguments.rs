#[unsafe_target_feature_specialize("sse2",,)]
mod a {}
#[unsafe_target_feature_specialize(,"sse2")]
mod b {}
#[unsafe_target_feature_specialize("sse2" "avx2")]
mod c {}
#[unsafe_target_feature_specialize(conditional("avx2", nightly) "sse2")]
mod d {}
#[unsafe_target_feature_specialize(sse2)]
mod e {}
#[unsafe_target_feature_specialize(Conditional("avx2", x))]
mod f {}
#[unsafe_target_feature_specialize(conditional("avx2"))]
mod g {}
#[unsafe_target_feature_specialize(conditional())]
mod h {}
#[unsafe_target_feature_specialize(conditional(avx2, nightly))]
mod i {}
#[unsafe_target_feature_specialize(conditional "avx2")]
mod j {}
#[unsafe_target_feature_specialize("sse2", conditional)]
mod k {}
#[unsafe_target_feature_specialize("avx2")]
pub fn not_a_module() {}
#[unsafe_target_feature_specialize("avx2")]
#[derive(Clone)]
struct S;
#[unsafe_target_feature_specialize("avx2")]
unsafe impl Send for S {}
#[unsafe_target_feature_specialize("sse2", "avx2")]
mod marker_error {
    #[for_target_feature(sse2)]
    const C: u8 = 1;
}
#[unsafe_target_feature_specialize("avx2")]
mod marker_errors {
    #[for_target_feature()]
    const C: u8 = 1;
}
#[unsafe_target_feature_specialize("avx2")]
mod marker_extra {
    #[for_target_feature("a", "b")]
    const C: u8 = 1;
}
#[unsafe_target_feature_specialize("x")]
mod second_marker {
    #[for_target_feature("x")]
    #[for_target_feature(42)]
    const C: u8 = 1;
}
#[unsafe_target_feature_specialize("avx2")]
mod raw_item {
    fn no_body();
}
#[unsafe_target_feature_specialize("sse2", "avx2")]
mod refused_per_copy {
    const fn c() {}
}
use lunvek::unsafe_target_feature_specialize;
