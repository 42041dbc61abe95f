pub struct S;

impl S {
    #[lunvek::unsafe_target_feature("avx2")]
    pub fn method(&self) {}
}
