//! One kernel behind a dispatcher on each architecture, every copy marked
//! with its entry: the program prints the entry of the copy the dispatcher
//! called and a checksum that every copy on every CPU must agree on. On
//! wasm32 it is a library whose exports a JavaScript loader calls.
#![deny(warnings)]

/// Plain Rust, inlined into each copy and compiled with its features.
#[inline(always)]
fn checksum_of(xs: &[u32]) -> u32 {
    xs.iter()
        .map(|&x| x.count_ones().wrapping_mul(x))
        .fold(0, u32::wrapping_add)
}

#[cfg(target_arch = "x86_64")]
#[lunvek::unsafe_target_feature_specialize(
    "",
    "sse2",
    "sse4.2,popcnt",
    "avx2,fma,bmi2",
    "avx512f",
    dispatch
)]
pub mod ladder {
    #[for_target_feature("")]
    pub const ENTRY: &str = "fallback";
    #[for_target_feature("sse2")]
    pub const ENTRY: &str = "sse2";
    #[for_target_feature("sse4.2")]
    pub const ENTRY: &str = "sse4.2,popcnt";
    #[for_target_feature("avx2")]
    pub const ENTRY: &str = "avx2,fma,bmi2";
    #[for_target_feature("avx512f")]
    pub const ENTRY: &str = "avx512f";

    pub fn entry() -> &'static str {
        ENTRY
    }

    pub fn checksum(xs: &[u32]) -> u32 {
        super::checksum_of(xs)
    }
}

#[cfg(target_arch = "aarch64")]
#[lunvek::unsafe_target_feature_specialize("neon", "sve", dispatch)]
pub mod ladder {
    #[for_target_feature("neon")]
    pub const ENTRY: &str = "neon";
    #[for_target_feature("sve")]
    pub const ENTRY: &str = "sve";

    pub fn entry() -> &'static str {
        ENTRY
    }

    pub fn checksum(xs: &[u32]) -> u32 {
        super::checksum_of(xs)
    }
}

// Built with `--cfg no_fallback`, the module has no copy for a build
// without simd128.
#[cfg(all(target_arch = "wasm32", not(no_fallback)))]
#[lunvek::unsafe_target_feature_specialize("", "simd128", dispatch)]
pub mod ladder {
    #[for_target_feature("")]
    pub const ENTRY: &str = "fallback";
    #[for_target_feature("simd128")]
    pub const ENTRY: &str = "simd128";

    pub fn entry() -> &'static str {
        ENTRY
    }

    pub fn checksum(xs: &[u32]) -> u32 {
        super::checksum_of(xs)
    }
}

#[cfg(all(target_arch = "wasm32", no_fallback))]
#[lunvek::unsafe_target_feature_specialize("simd128", dispatch)]
pub mod ladder {
    #[for_target_feature("simd128")]
    pub const ENTRY: &str = "simd128";

    pub fn entry() -> &'static str {
        ENTRY
    }

    pub fn checksum(xs: &[u32]) -> u32 {
        super::checksum_of(xs)
    }
}

#[cfg(target_arch = "riscv64")]
#[lunvek::unsafe_target_feature_specialize("m", "c", "zbb", dispatch)]
pub mod ladder {
    #[for_target_feature("m")]
    pub const ENTRY: &str = "m";
    #[for_target_feature("c")]
    pub const ENTRY: &str = "c";
    #[for_target_feature("zbb")]
    pub const ENTRY: &str = "zbb";

    pub fn entry() -> &'static str {
        ENTRY
    }

    pub fn checksum(xs: &[u32]) -> u32 {
        super::checksum_of(xs)
    }
}

#[cfg(target_arch = "s390x")]
#[lunvek::unsafe_target_feature_specialize("vector", dispatch)]
pub mod ladder {
    #[for_target_feature("vector")]
    pub const ENTRY: &str = "vector";

    pub fn entry() -> &'static str {
        ENTRY
    }

    pub fn checksum(xs: &[u32]) -> u32 {
        super::checksum_of(xs)
    }
}

#[cfg(target_arch = "loongarch64")]
#[lunvek::unsafe_target_feature_specialize("lsx", "lasx", dispatch)]
pub mod ladder {
    #[for_target_feature("lsx")]
    pub const ENTRY: &str = "lsx";
    #[for_target_feature("lasx")]
    pub const ENTRY: &str = "lasx";

    pub fn entry() -> &'static str {
        ENTRY
    }

    pub fn checksum(xs: &[u32]) -> u32 {
        super::checksum_of(xs)
    }
}

/// The same numbers everywhere.
fn input() -> Vec<u32> {
    (0..100_000u32)
        .map(|i| i.wrapping_mul(2_654_435_761))
        .collect()
}

#[cfg(not(target_arch = "wasm32"))]
fn main() {
    println!(
        "entry={} checksum={}",
        ladder::entry(),
        ladder::checksum(&input())
    );
}

/// The entry of the copy the dispatcher calls, as a pointer and a length
/// into the module's memory.
#[cfg(target_arch = "wasm32")]
#[no_mangle]
pub extern "C" fn entry_ptr() -> *const u8 {
    ladder::entry().as_ptr()
}

#[cfg(target_arch = "wasm32")]
#[no_mangle]
pub extern "C" fn entry_len() -> usize {
    ladder::entry().len()
}

#[cfg(target_arch = "wasm32")]
#[no_mangle]
pub extern "C" fn checksum() -> u32 {
    ladder::checksum(&input())
}
