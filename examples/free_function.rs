//! One free function compiled with AVX2, and the runtime check that makes
//! calling it sound.
//!
//! `#[unsafe_target_feature("avx2")]` keeps `sum_of_squares_avx2` a safe
//! function, but its body is compiled for CPUs with AVX2: calling it on a CPU
//! without AVX2 is undefined behaviour. `sum_of_squares` is the only caller
//! and asks the CPU first.
#![deny(warnings)]

/// Plain Rust: with AVX2 enabled, the compiler vectorises the loop eight
/// lanes wide.
#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
#[lunvek::unsafe_target_feature("avx2")]
fn sum_of_squares_avx2(xs: &[u32]) -> u64 {
    xs.iter().map(|&x| u64::from(x) * u64::from(x)).sum()
}

fn sum_of_squares_portable(xs: &[u32]) -> u64 {
    xs.iter().map(|&x| u64::from(x) * u64::from(x)).sum()
}

/// The one safe entry point: AVX2 when the CPU has it, else portable code.
fn sum_of_squares(xs: &[u32]) -> (u64, &'static str) {
    #[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
    {
        // The standard library caches the answer: the check is cheap.
        if is_x86_feature_detected!("avx2") {
            return (sum_of_squares_avx2(xs), "avx2");
        }
    }
    (sum_of_squares_portable(xs), "portable")
}

fn main() {
    let xs: Vec<u32> = (0..100_000).collect();
    let expected: u64 = (0..100_000u64).map(|x| x * x).sum();
    let (sum, path) = sum_of_squares(&xs);
    assert_eq!(sum, expected, "the {} path disagrees", path);
    assert_eq!(sum_of_squares_portable(&xs), expected);
    println!("sum of squares of 0..100000 = {} ({} path)", sum, path);
}
