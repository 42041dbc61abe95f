//! Finding a byte with SSE2 or AVX2 intrinsics: one module written once,
//! specialised twice, with the parts that differ marked
//! `#[for_target_feature(...)]`, and a dispatcher that picks the copy the
//! CPU can run.
//!
//! `#[unsafe_target_feature_specialize("sse2", "avx2")]` turns `search` into
//! `search_sse2` and `search_avx2`. Each copy keeps the unmarked items and
//! the items marked with one of its own features, and compiles every
//! function with its features.
#![deny(warnings)]

#[cfg(target_arch = "x86_64")]
#[lunvek::unsafe_target_feature_specialize("sse2", "avx2")]
mod search {
    use std::arch::x86_64::*;

    /// Bytes compared at once.
    #[for_target_feature("sse2")]
    const WIDTH: usize = 16;
    #[for_target_feature("avx2")]
    const WIDTH: usize = 32;

    /// One bit per byte of the `WIDTH` bytes at `at`, set where the byte is
    /// `needle`. An `unsafe fn` is passed through with only
    /// `#[target_feature(...)]` added; the caller keeps `at` in bounds.
    #[for_target_feature("sse2")]
    unsafe fn matches(at: *const u8, needle: u8) -> u32 {
        let bytes = _mm_loadu_si128(at as *const __m128i);
        let equal = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(needle as i8));
        _mm_movemask_epi8(equal) as u32
    }
    #[for_target_feature("avx2")]
    unsafe fn matches(at: *const u8, needle: u8) -> u32 {
        let bytes = _mm256_loadu_si256(at as *const __m256i);
        let equal = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(needle as i8));
        _mm256_movemask_epi8(equal) as u32
    }

    /// The position of the first `needle` in `haystack`. Written once; the
    /// two copies differ only in `WIDTH` and `matches`.
    pub fn find(haystack: &[u8], needle: u8) -> Option<usize> {
        let mut start = 0;
        while start + WIDTH <= haystack.len() {
            // In bounds: WIDTH bytes from `start` lie inside `haystack`.
            let mask = unsafe { matches(haystack.as_ptr().add(start), needle) };
            if mask != 0 {
                return Some(start + mask.trailing_zeros() as usize);
            }
            start += WIDTH;
        }
        haystack[start..]
            .iter()
            .position(|&b| b == needle)
            .map(|i| start + i)
    }
}

/// The widest copy this CPU runs. SSE2 is part of every x86-64 CPU, so it
/// needs no check; AVX2 does.
#[cfg(target_arch = "x86_64")]
fn find(haystack: &[u8], needle: u8) -> Option<usize> {
    if is_x86_feature_detected!("avx2") {
        search_avx2::find(haystack, needle)
    } else {
        search_sse2::find(haystack, needle)
    }
}

#[cfg(not(target_arch = "x86_64"))]
fn find(haystack: &[u8], needle: u8) -> Option<usize> {
    haystack.iter().position(|&b| b == needle)
}

fn main() {
    let mut text = vec![b'.'; 1000];
    // Every position, near both ends of a vector and in the scalar tail.
    for at in [0, 1, 15, 16, 31, 32, 33, 500, 968, 990, 999] {
        text[at] = b'x';
        assert_eq!(find(&text, b'x'), Some(at), "x at {}", at);
        #[cfg(target_arch = "x86_64")]
        {
            assert_eq!(search_sse2::find(&text, b'x'), Some(at));
            if is_x86_feature_detected!("avx2") {
                assert_eq!(search_avx2::find(&text, b'x'), Some(at));
            }
        }
        text[at] = b'.';
    }
    assert_eq!(find(&text, b'x'), None);
    assert_eq!(find(b"", b'x'), None);

    let haystack = b"unsafe_target_feature_specialize";
    let first = find(haystack, b'f');
    assert_eq!(first, Some(4));
    #[cfg(target_arch = "x86_64")]
    let path = if is_x86_feature_detected!("avx2") {
        "avx2"
    } else {
        "sse2"
    };
    #[cfg(not(target_arch = "x86_64"))]
    let path = "portable";
    println!("first 'f' at {:?} ({} copy)", first, path);
}
