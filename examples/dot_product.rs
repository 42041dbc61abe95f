//! A dot product written once and compiled three times: for SSE2, for AVX2
//! with FMA, and for AVX-512 where the target can have it. A dispatcher picks
//! the best copy the running CPU supports; `main` checks every copy the CPU
//! can run against a scalar reference and times each.

use std::hint::black_box;
use std::time::{Duration, Instant};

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
    const LANES: usize = 4;
    #[for_target_feature("avx2")]
    const LANES: usize = 8;
    #[for_target_feature("avx512f")]
    const LANES: usize = 16;

    /// Independent accumulators, to hide the latency of the adds.
    const ACCUMULATORS: usize = 4;
    const BLOCK: usize = LANES * ACCUMULATORS;

    /// The dot product of the common prefix of `a` and `b`. The blocked loop
    /// is plain Rust: the compiler vectorises it with whatever features
    /// this copy is compiled for.
    pub fn dot(a: &[f32], b: &[f32]) -> f32 {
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
}

/// One way to compute the dot product, and whether this CPU can run it.
struct Variant {
    name: &'static str,
    available: bool,
    run: fn(&[f32], &[f32]) -> f32,
}

fn scalar(a: &[f32], b: &[f32]) -> f32 {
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
        },
        Variant {
            name: "avx2,fma",
            available: is_x86_feature_detected!("avx2") && is_x86_feature_detected!("fma"),
            run: kernel_avx2_fma::dot,
        },
    ];
    #[cfg(target_arch = "x86_64")]
    list.push(Variant {
        name: "avx512f",
        available: is_x86_feature_detected!("avx512f"),
        run: kernel_avx512f::dot,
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

#[cfg(not(any(target_arch = "x86", target_arch = "x86_64")))]
fn dot(a: &[f32], b: &[f32]) -> f32 {
    scalar(a, b)
}

fn time(run: fn(&[f32], &[f32]) -> f32, a: &[f32], b: &[f32]) -> Duration {
    let mut best = Duration::MAX;
    for _ in 0..20 {
        let start = Instant::now();
        for _ in 0..10 {
            black_box(run(black_box(a), black_box(b)));
        }
        best = best.min(start.elapsed() / 10);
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
    let reference = scalar(&a, &b);

    let scalar_time = time(scalar, &a, &b);
    println!("{:<10} {:>10} {:>12}", "variant", "result", "time");
    println!("{:<10} {:>10.2} {:>12?}", "scalar", reference, scalar_time);
    let mut failures = 0;
    for variant in variants() {
        if !variant.available {
            println!("{:<10} {:>10} {:>12}", variant.name, "-", "not on this CPU");
            continue;
        }
        let result = (variant.run)(&a, &b);
        let error = ((result - reference) / reference).abs();
        let ok = error < 1e-4;
        if !ok {
            failures += 1;
        }
        let elapsed = time(variant.run, &a, &b);
        println!(
            "{:<10} {:>10.2} {:>12?}  {:.1}x scalar{}",
            variant.name,
            result,
            elapsed,
            scalar_time.as_secs_f64() / elapsed.as_secs_f64(),
            if ok { "" } else { "  MISMATCH" }
        );
    }
    println!("dispatched: {:.2}", dot(&a, &b));
    if failures > 0 {
        eprintln!("{failures} variant(s) disagree with the scalar reference");
        std::process::exit(1);
    }
}
