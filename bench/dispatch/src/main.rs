//! What the generated dispatch costs per call: a tiny function called
//! through the dispatcher, against a direct call of the copy it picks, and
//! against the ladder written by hand with `is_x86_feature_detected!` (the
//! standard library's own cached detection) at every call.
//!
//!     cargo run --release --manifest-path bench/dispatch/Cargo.toml

use std::hint::black_box;
use std::time::{Duration, Instant};

#[cfg(target_arch = "x86_64")]
#[lunvek::unsafe_target_feature_specialize("sse2", "avx2,fma", dispatch)]
pub mod tiny {
    pub fn mul_add(a: u64, b: u64, c: u64) -> u64 {
        a.wrapping_mul(b).wrapping_add(c)
    }
}

const CALLS: u64 = 200_000_000;
const RUNS: usize = 7;

/// The best of `RUNS` timings of `CALLS` calls, in nanoseconds per call.
fn per_call(call: impl Fn(u64, u64, u64) -> u64) -> f64 {
    let mut best = Duration::MAX;
    for _ in 0..RUNS {
        let start = Instant::now();
        let mut acc = 0u64;
        for i in 0..CALLS {
            acc = call(black_box(i), black_box(3), acc);
        }
        black_box(acc);
        best = best.min(start.elapsed());
    }
    best.as_secs_f64() * 1e9 / CALLS as f64
}

#[cfg(target_arch = "x86_64")]
fn main() {
    let avx2 = is_x86_feature_detected!("avx2") && is_x86_feature_detected!("fma");
    let direct: fn(u64, u64, u64) -> u64 = if avx2 {
        tiny_avx2_fma::mul_add
    } else {
        tiny_sse2::mul_add
    };
    // Warm the cache of the dispatcher and of the standard library.
    black_box(tiny::mul_add(1, 2, 3));
    let dispatched = per_call(|a, b, c| tiny::mul_add(a, b, c));
    let direct_time = if avx2 {
        per_call(|a, b, c| tiny_avx2_fma::mul_add(a, b, c))
    } else {
        per_call(|a, b, c| tiny_sse2::mul_add(a, b, c))
    };
    let by_hand = per_call(|a, b, c| {
        if is_x86_feature_detected!("avx2") && is_x86_feature_detected!("fma") {
            tiny_avx2_fma::mul_add(a, b, c)
        } else {
            tiny_sse2::mul_add(a, b, c)
        }
    });
    assert_eq!(direct(2, 3, 4), tiny::mul_add(2, 3, 4));
    let copy = if avx2 { "avx2,fma" } else { "sse2" };
    println!("copy called: {copy}; {CALLS} calls, best of {RUNS} runs");
    println!("{:<36} {:>9}  {:>8}", "call", "ns/call", "vs direct");
    for (name, time) in [
        ("direct call of the copy", direct_time),
        ("through the dispatcher", dispatched),
        ("hand-written is_x86_feature_detected!", by_hand),
    ] {
        println!("{:<36} {:>9.3}  {:>8.2}x", name, time, time / direct_time);
    }
}

#[cfg(not(target_arch = "x86_64"))]
fn main() {
    println!("skipped: the benchmark's entries are x86-64 features");
}
