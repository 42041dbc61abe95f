// A rewritten safe function's body is safe code: its unsafe operations need
// `unsafe` blocks, whatever the crate allows in `unsafe fn` bodies, and the
// body cannot allow them again. An `unsafe fn` keeps the edition's rules.
#![allow(unsafe_op_in_unsafe_fn)]

use lunvek::unsafe_target_feature;

unsafe fn helper() -> u8 {
    1
}

#[unsafe_target_feature("avx2")]
pub fn first(xs: &[u8]) -> u8 {
    *xs.as_ptr()
    //~^ ERROR(rustc) 5: dereference of raw pointer is unsafe and requires unsafe block
}

pub struct Bytes(pub Vec<u8>);

#[unsafe_target_feature("avx2")]
impl Bytes {
    pub fn helped(&self) -> u8 {
        helper()
        //~^ ERROR(rustc) 9: call to unsafe function `helper` is unsafe and requires unsafe block
    }
}

#[unsafe_target_feature("avx2")]
pub fn allowed_at_the_start(p: &u8) -> u8 {
    #![allow(unsafe_op_in_unsafe_fn)]
    *(p as *const u8)
    //~^ ERROR(rustc) 5: dereference of raw pointer is unsafe and requires unsafe block
}

#[unsafe_target_feature("avx2")]
pub fn allowed_inside(p: &u8) -> u8 {
    #[allow(unsafe_op_in_unsafe_fn)]
    //~^ ERROR(rustc) 13: allow(unsafe_op_in_unsafe_fn) incompatible with previous forbid
    let x = unsafe { *(p as *const u8) };
    x
}

/// # Safety
/// The CPU has AVX2.
#[unsafe_target_feature("avx2")]
pub unsafe fn passed_through() -> u8 {
    helper()
}
