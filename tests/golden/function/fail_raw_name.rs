#[unsafe_target_feature("avx2")]
fn r#match() {}
use lunvek::unsafe_target_feature;
