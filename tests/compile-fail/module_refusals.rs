use lunvek::unsafe_target_feature;

#[unsafe_target_feature("avx2")]
mod refusals {
    const fn a() {}
    fn ok() {}
    #[for_target_feature("avx2")]
    fn marked() {}
    #[for_target_feature("avx2")]
    const KEPT: u8 = 1;
    async fn b() {}
    mod nested {
        fn receiver(&self) {}
    }
}

fn main() {}
