//! The C ABI of the core (c_abi.h); core_tables.rs checks these numbers
//! against it.

use std::ffi::c_void;
use std::os::raw::c_int;

pub const LUNVEK_OK: c_int = 0;
pub const LUNVEK_LOAD_PREFIX: u32 = 1;
pub const LUNVEK_LOAD_FULL: u32 = 2;
pub const LUNVEK_FIND_SELF_PATHS: u32 = 3;

#[repr(C)]
pub struct Buffer {
    pub data: *mut u8,
    pub len: usize,
}

pub type LoadFn = extern "C" fn(
    context: *mut c_void,
    handle: u32,
    mode: u32,
    data: *mut *const u8,
    len: *mut usize,
) -> c_int;

extern "C" {
    pub fn lunvek_call(
        macro_id: u32,
        args: *const u8,
        args_len: usize,
        item: *const u8,
        item_len: usize,
        context: *mut c_void,
        loader: LoadFn,
        out: *mut Buffer,
    ) -> c_int;

    pub fn lunvek_free(buffer: *mut Buffer);
}

/// The core's answer, freed when dropped.
pub struct Answer(pub Buffer);

impl Answer {
    pub fn bytes(&self) -> &[u8] {
        if self.0.data.is_null() {
            &[]
        } else {
            // The core hands over `len` initialised bytes it owns until freed.
            unsafe { std::slice::from_raw_parts(self.0.data, self.0.len) }
        }
    }
}

impl Drop for Answer {
    fn drop(&mut self) {
        unsafe { lunvek_free(&mut self.0) }
    }
}
