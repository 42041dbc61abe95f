#[unsafe_target_feature_specialize("avx2")]
mod r#match {}
