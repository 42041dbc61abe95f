// Raw names are rewritten; the names generated from them need no `r#`.
use lunvek::{unsafe_target_feature, unsafe_target_feature_specialize};

#[unsafe_target_feature("avx2")]
fn r#match() {}

struct S;

#[unsafe_target_feature("avx2")]
impl S {
    fn r#type(&self) {}
}
