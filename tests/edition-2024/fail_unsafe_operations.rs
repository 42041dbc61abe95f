// Edition 2024 only warns on an unsafe operation outside a block in an
// `unsafe fn`; in a rewritten safe function's body it is an error, as in
// 2021. The `unsafe fn` passed through keeps the edition's warning.
use lunvek::unsafe_target_feature;

#[unsafe_target_feature("avx2")]
pub fn first(xs: &[u8]) -> u8 {
    *xs.as_ptr()
    //~^ ERROR(rustc) 5: dereference of raw pointer is unsafe and requires unsafe block
}

/// # Safety
/// `p` points at a readable byte, and the CPU has AVX2.
#[unsafe_target_feature("avx2")]
pub unsafe fn load(p: *const u8) -> u8 {
    *p
}
