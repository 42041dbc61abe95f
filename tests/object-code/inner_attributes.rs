//! Attributes that shape the inner function's code: an added
//! `target_feature` takes effect beside the attribute's (ymm registers),
//! `inline(never)` leaves the caller a call of the inner function, and
//! `cold` puts the inner function among the unlikely code.

#[lunvek::unsafe_target_feature("sse2")]
#[target_feature(enable = "avx2")]
pub fn widened(xs: &[f32]) -> f32 {
    let mut acc = [0.0f32; 8];
    let mut chunks = xs.chunks_exact(8);
    for chunk in &mut chunks {
        for i in 0..8 {
            acc[i] += chunk[i] * chunk[i];
        }
    }
    acc.iter().sum::<f32>()
}

#[lunvek::unsafe_target_feature("sse2")]
#[inline(never)]
pub fn kept_apart(x: u32) -> u32 {
    x.wrapping_mul(2654435761) ^ 7
}

#[lunvek::unsafe_target_feature("sse2")]
#[cold]
pub fn rarely(x: u32) -> u32 {
    x.wrapping_mul(40503) ^ 3
}

#[no_mangle]
pub fn widened_caller(xs: &[f32]) -> f32 {
    widened(xs)
}

#[no_mangle]
pub fn kept_apart_caller(x: u32) -> u32 {
    kept_apart(x)
}

#[no_mangle]
pub fn rarely_caller(x: u32) -> u32 {
    if x == 17 {
        rarely(x)
    } else {
        x
    }
}
