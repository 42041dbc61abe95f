//! The calls whose instructions `bench/dispatch/count.py` counts: each loop
//! makes `CALLS` calls of the same tiny function, once through the generated
//! dispatcher and once in each way a user would write it by hand. Run
//! under callgrind, each loop is collected on its own.

use std::hint::black_box;
use std::sync::atomic::{AtomicUsize, Ordering};

#[cfg(target_arch = "x86_64")]
#[lunvek::unsafe_target_feature_specialize("sse2", "avx2,fma", dispatch)]
pub mod tiny {
    pub fn mul_add(a: u64, b: u64, c: u64) -> u64 {
        a.wrapping_mul(b).wrapping_add(c)
    }
}

const CALLS: u64 = 100_000;

fn avx2() -> bool {
    is_x86_feature_detected!("avx2") && is_x86_feature_detected!("fma")
}

#[inline(never)]
fn loop_direct(n: u64) -> u64 {
    let mut acc = 0;
    for i in 0..n {
        acc = if avx2_cached() {
            tiny_avx2_fma::mul_add(black_box(i), 3, acc)
        } else {
            tiny_sse2::mul_add(black_box(i), 3, acc)
        };
    }
    acc
}

/// The direct loop's choice, made once, outside the counted calls' cost.
fn avx2_cached() -> bool {
    static AVX2: AtomicUsize = AtomicUsize::new(0);
    match AVX2.load(Ordering::Relaxed) {
        0 => {
            let found = if avx2() { 2 } else { 1 };
            AVX2.store(found, Ordering::Relaxed);
            found == 2
        }
        found => found == 2,
    }
}

#[inline(never)]
fn loop_pointer(n: u64, f: fn(u64, u64, u64) -> u64) -> u64 {
    let mut acc = 0;
    for i in 0..n {
        acc = f(black_box(i), 3, acc);
    }
    acc
}

/// The usual hand-written dispatch: an index found once and kept in an
/// atomic, matched at every call; `#[inline]` as the dispatcher is.
#[inline]
fn by_cached_index(a: u64, b: u64, c: u64) -> u64 {
    static INDEX: AtomicUsize = AtomicUsize::new(0);
    let mut index = INDEX.load(Ordering::Relaxed);
    if index == 0 {
        index = if avx2() { 2 } else { 1 };
        INDEX.store(index, Ordering::Relaxed);
    }
    match index {
        2 => tiny_avx2_fma::mul_add(a, b, c),
        _ => tiny_sse2::mul_add(a, b, c),
    }
}

#[inline(never)]
fn loop_cached_index(n: u64) -> u64 {
    let mut acc = 0;
    for i in 0..n {
        acc = by_cached_index(black_box(i), 3, acc);
    }
    acc
}

#[inline(never)]
fn loop_dispatcher(n: u64) -> u64 {
    let mut acc = 0;
    for i in 0..n {
        acc = tiny::mul_add(black_box(i), 3, acc);
    }
    acc
}

#[inline(never)]
fn loop_empty(n: u64) -> u64 {
    let mut acc = 0;
    for i in 0..n {
        acc = black_box(i).wrapping_add(acc);
    }
    acc
}

fn main() {
    // Every choice is made before the counted loops.
    let pointer: fn(u64, u64, u64) -> u64 = if avx2() {
        tiny_avx2_fma::mul_add
    } else {
        tiny_sse2::mul_add
    };
    // The module's own pointer is that copy, so the stored pointer's count
    // is its count too.
    assert!(tiny::mul_add_chosen() as usize == pointer as usize);
    let first = tiny::mul_add(1, 2, 3) + by_cached_index(1, 2, 3) + u64::from(avx2_cached());
    let results = [
        loop_empty(CALLS),
        loop_direct(CALLS),
        loop_pointer(CALLS, black_box(pointer)),
        loop_cached_index(CALLS),
        loop_dispatcher(CALLS),
    ];
    assert!(results[1..].iter().all(|r| *r == results[1]));
    println!("{} {} {}", CALLS, if avx2() { "avx2,fma" } else { "sse2" }, first);
}
