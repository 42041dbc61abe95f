use lunvek::unsafe_target_feature;

// The outer function keeps the ABI; the inner one is a Rust function.
#[unsafe_target_feature("avx2")]
pub extern "C" fn c_abi(x: u32) -> u32 {
    x
}

#[unsafe_target_feature("avx2")]
extern fn default_abi() {}

// The outer `async fn` awaits the inner one's future, whose body the
// compiler builds with the features.
#[unsafe_target_feature("avx2")]
pub async fn later(xs: &[u32]) -> u32 {
    xs.len() as u32
}
