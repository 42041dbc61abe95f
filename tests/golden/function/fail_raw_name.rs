#[unsafe_target_feature("avx2")]
fn r#match() {}
