//! A dot product written once and compiled three times: for SSE2, for AVX2
//! with FMA, and for AVX-512 where the target can have it. A dispatcher picks
//! the best copy the running CPU supports; `main` checks every copy the CPU
//! can run against a reference, times it against the same kernel compiled
//! without added features, which is what the features buy, and names the
//! copy the dispatcher called.

use std::hint::black_box;
use std::time::{Duration, Instant};

/// The dot product of the common prefix of `a` and `b`, in blocks of `BLOCK`
/// independent accumulators that hide the latency of the adds. Plain Rust:
/// inlined into a copy of the kernel module, it is vectorised with that
/// copy's features; called from ordinary code, with the build's own.
#[inline(always)]
fn dot_blocked<const BLOCK: usize>(a: &[f32], b: &[f32]) -> f32 {
    let n = a.len().min(b.len());
    let (a, b) = (&a[..n], &b[..n]);
    let mut acc = [0.0f32; BLOCK];
    let mut blocks_a = a.chunks_exact(BLOCK);
    let mut blocks_b = b.chunks_exact(BLOCK);
    for (xa, xb) in (&mut blocks_a).zip(&mut blocks_b) {
        for i in 0..BLOCK {
            acc[i] += xa[i] * xb[i];
        }
    }
    let mut total: f32 = acc.iter().sum();
    for (x, y) in blocks_a.remainder().iter().zip(blocks_b.remainder()) {
        total += x * y;
    }
    total
}

#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
#[lunvek::unsafe_target_feature_specialize(
    "sse2",
    "avx2,fma",
    conditional("avx512f", target_arch = "x86_64"),
    dispatch
)]
mod kernel {
    /// f32 lanes of one vector register.
    #[for_target_feature("sse2")]
    pub const LANES: usize = 4;
    #[for_target_feature("avx2")]
    pub const LANES: usize = 8;
    #[for_target_feature("avx512f")]
    pub const LANES: usize = 16;

    /// Four registers of accumulators.
    pub const BLOCK: usize = LANES * 4;

    /// The copy's entry, for the report of which copy the dispatcher calls.
    #[for_target_feature("sse2")]
    pub const ENTRY: &str = "sse2";
    #[for_target_feature("avx2")]
    pub const ENTRY: &str = "avx2,fma";
    #[for_target_feature("avx512f")]
    pub const ENTRY: &str = "avx512f";

    pub fn entry() -> &'static str {
        ENTRY
    }

    pub fn dot(a: &[f32], b: &[f32]) -> f32 {
        super::dot_blocked::<BLOCK>(a, b)
    }
}

/// One copy of the kernel, whether this CPU can run it, and the same
/// kernel (the same block size) compiled without added features.
struct Variant {
    name: &'static str,
    available: bool,
    run: fn(&[f32], &[f32]) -> f32,
    without_features: fn(&[f32], &[f32]) -> f32,
}

/// The reference result: another algorithm, summed in f64.
fn reference(a: &[f32], b: &[f32]) -> f32 {
    a.iter()
        .zip(b)
        .map(|(x, y)| f64::from(*x) * f64::from(*y))
        .sum::<f64>() as f32
}

#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
fn variants() -> Vec<Variant> {
    let mut list = vec![
        Variant {
            name: "sse2",
            available: is_x86_feature_detected!("sse2"),
            run: kernel_sse2::dot,
            without_features: dot_blocked::<{ kernel_sse2::BLOCK }>,
        },
        Variant {
            name: "avx2,fma",
            available: is_x86_feature_detected!("avx2") && is_x86_feature_detected!("fma"),
            run: kernel_avx2_fma::dot,
            without_features: dot_blocked::<{ kernel_avx2_fma::BLOCK }>,
        },
    ];
    #[cfg(target_arch = "x86_64")]
    list.push(Variant {
        name: "avx512f",
        available: is_x86_feature_detected!("avx512f"),
        run: kernel_avx512f::dot,
        without_features: dot_blocked::<{ kernel_avx512f::BLOCK }>,
    });
    list
}

#[cfg(not(any(target_arch = "x86", target_arch = "x86_64")))]
fn variants() -> Vec<Variant> {
    Vec::new()
}

/// The safe entry point: `kernel::dot`, the dispatcher that `dispatch`
/// generates, calls the best copy this CPU supports (detected once and
/// cached).
#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
fn dot(a: &[f32], b: &[f32]) -> f32 {
    kernel::dot(a, b)
}

/// Which copy `dot` calls, named by its entry.
#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
fn dispatched_copy() -> String {
    format!("the {} copy", kernel::entry())
}

#[cfg(not(any(target_arch = "x86", target_arch = "x86_64")))]
fn dot(a: &[f32], b: &[f32]) -> f32 {
    reference(a, b)
}

#[cfg(not(any(target_arch = "x86", target_arch = "x86_64")))]
fn dispatched_copy() -> String {
    "no copies on this architecture".to_string()
}

const RUNS: u32 = 50;
const CALLS_PER_RUN: u32 = 20;

/// Time per call: the best of RUNS runs of CALLS_PER_RUN calls each.
// The examples are run with the current compiler; the oldest one builds
// the library and its tests.
#[allow(clippy::incompatible_msrv)]
fn time(run: fn(&[f32], &[f32]) -> f32, a: &[f32], b: &[f32]) -> Duration {
    let mut best = Duration::MAX;
    for _ in 0..RUNS {
        let start = Instant::now();
        for _ in 0..CALLS_PER_RUN {
            black_box(run(black_box(a), black_box(b)));
        }
        best = best.min(start.elapsed() / CALLS_PER_RUN);
    }
    best
}

fn main() {
    let n = 1 << 16;
    let a: Vec<f32> = (0..n as u64)
        .map(|i| ((i * 7919) % 1000) as f32 / 1000.0)
        .collect();
    let b: Vec<f32> = (0..n as u64)
        .map(|i| ((i * 104729) % 997) as f32 / 997.0)
        .collect();
    let expected = reference(&a, &b);

    if cfg!(debug_assertions) {
        println!(
            "built without --release: these timings measure unoptimised code \
             and say nothing about the features (cargo run --release --example dot_product)"
        );
    }
    println!(
        "dot product of {n} f32 per vector; time per call, best of {RUNS} runs of {CALLS_PER_RUN} calls"
    );
    println!(
        "{:<10} {:>10} {:>12} {:>18} {:>8}",
        "variant", "result", "features", "no added features", "speedup"
    );
    let mut failures = 0;
    for variant in variants() {
        if !variant.available {
            println!("{:<10} {:>10} {:>12}", variant.name, "-", "not on this CPU");
            continue;
        }
        let result = (variant.run)(&a, &b);
        let error = ((result - expected) / expected).abs();
        let ok = error < 1e-4;
        if !ok {
            failures += 1;
        }
        let with = time(variant.run, &a, &b);
        let without = time(variant.without_features, &a, &b);
        println!(
            "{:<10} {:>10.2} {:>12?} {:>18?} {:>7.2}x{}",
            variant.name,
            result,
            with,
            without,
            without.as_secs_f64() / with.as_secs_f64(),
            if ok { "" } else { "  MISMATCH" }
        );
    }
    println!("dispatched: {:.2} ({})", dot(&a, &b), dispatched_copy());
    if failures > 0 {
        eprintln!("{failures} variant(s) disagree with the reference");
        std::process::exit(1);
    }
}
