//! Generated dispatch: each public function of the dispatcher module calls
//! the copy of the last entry whose features the CPU has. (The example with
//! an AVX-512 entry is tests/dispatch_example.rs: the oldest supported
//! compiler has no stable `avx512f`.)
#![deny(warnings)]

use std::panic;

#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
#[lunvek::unsafe_target_feature_specialize(
    "sse2",
    "avx2,fma",
    conditional("bmi2", target_arch = "x86_64"),
    dispatch
)]
// A copy behind the dispatcher is `pub(crate)`: the `pub` items written in
// `pub mod simd` are exported through the dispatcher, not unreachable.
#[deny(unreachable_pub)]
pub mod simd {
    use std::ops::Mul;

    #[for_target_feature("sse2")]
    pub const LANES: usize = 4;
    #[for_target_feature("avx2")]
    pub const LANES: usize = 8;
    // Not more lanes: a mark of the copy the last entry makes.
    #[for_target_feature("bmi2")]
    pub const LANES: usize = 1;

    pub fn lanes() -> usize {
        LANES
    }

    pub fn dot(a: &[f32], b: &[f32]) -> f32 {
        a.iter().zip(b).map(|(x, y)| x.mul(y)).sum()
    }

    /// Generic parameters are forwarded with a turbofish.
    pub fn largest<T: PartialOrd + Copy, const N: usize>(xs: [T; N], floor: T) -> T
    where
        T: Default,
    {
        xs.iter().fold(floor, |m, &x| if x > m { x } else { m })
    }

    pub fn sum_into<I>(xs: I) -> u64
    where
        I: IntoIterator<Item = u64>,
    {
        xs.into_iter().sum()
    }

    pub fn add(mut x: u32, _: u32, y: u32) -> u32 {
        x += y;
        x
    }

    /// # Safety
    /// `p` must point to a readable `u32`.
    pub unsafe fn read(p: *const u32) -> u32 {
        *p + LANES as u32
    }

    /// # Safety
    /// None beyond the features; the forwarder is not `const`.
    pub const unsafe fn lanes_now() -> usize {
        LANES
    }

    /// # Safety
    /// None beyond the features.
    pub unsafe fn sum_pair((a, b): (u32, u32), _: u32) -> u32 {
        a + b + LANES as u32
    }

    /// # Safety
    /// None beyond the features.
    pub unsafe extern "C" fn for_c(x: u32) -> u32 {
        x + LANES as u32
    }

    /// # Safety
    /// None beyond the features.
    pub async unsafe fn later(x: u32) -> u32 {
        x
    }

    pub(crate) fn twice(x: u32) -> u32 {
        helper(x) * 2
    }

    // Private: the copies call it, the dispatcher does not forward it.
    fn helper(x: u32) -> u32 {
        x
    }
}

// The conditional entry's predicate is false: its branch and its copy are
// absent, and the rest still builds.
#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
#[lunvek::unsafe_target_feature_specialize("sse2", conditional("avx2", lunvek_never_set), dispatch)]
mod partly {
    pub fn which() -> &'static str {
        "ok"
    }
}

// Every copy configured away: calling panics, naming the module and the
// entries.
#[lunvek::unsafe_target_feature_specialize(
    conditional("sse2", lunvek_never_set),
    conditional("avx2", lunvek_never_set),
    dispatch
)]
mod gone {
    pub fn one(x: u32) -> u32 {
        x
    }
}

#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
fn expected_lanes() -> usize {
    #[cfg(target_arch = "x86_64")]
    {
        if is_x86_feature_detected!("bmi2") {
            return 1;
        }
    }
    if is_x86_feature_detected!("avx2") && is_x86_feature_detected!("fma") {
        8
    } else {
        4
    }
}

#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
fn check_simd() {
    assert_eq!(simd::lanes(), expected_lanes());
    assert_eq!(simd::dot(&[1.0, 2.0], &[3.0, 4.0]), 11.0);
    assert_eq!(simd::largest([3u8, 9, 4], 0), 9);
    assert_eq!(simd::largest::<i64, 2>([-3, -9], -5), -3);
    assert_eq!(simd::sum_into(vec![1, 2, 3]), 6);
    assert_eq!(simd::add(1, 100, 2), 3);
    let value = 5u32;
    assert_eq!(unsafe { simd::read(&value) }, 5 + expected_lanes() as u32);
    let lanes = expected_lanes();
    assert_eq!(unsafe { simd::lanes_now() }, lanes);
    assert_eq!(unsafe { simd::sum_pair((1, 2), 9) }, 3 + lanes as u32);
    assert_eq!(unsafe { simd::for_c(1) }, 1 + lanes as u32);
    assert_eq!(simd::twice(4), 8);
    assert_eq!(partly::which(), "ok");
}

fn check_gone() {
    let hook = panic::take_hook();
    panic::set_hook(Box::new(|_| {}));
    let result = panic::catch_unwind(|| gone::one(1));
    panic::set_hook(hook);
    let payload = result.expect_err("no copy exists, so the call must panic");
    let message = payload
        .downcast_ref::<String>()
        .map(String::as_str)
        .or_else(|| payload.downcast_ref::<&str>().copied())
        .expect("a text payload");
    assert_eq!(
        message,
        "no copy of `gone` can run on this CPU; its entries: \"sse2\", \"avx2\""
    );
}

// `use` declarations of the module's own items, which each copy defines:
// the dispatcher reaches them in a copy, through `self::`, in a group and
// relative to the module; one of a private module, which only the copies
// need, is left out; a `pub use` re-exports within the crate.
#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
#[lunvek::unsafe_target_feature_specialize(conditional("avx2", any()), "sse2", "sse3", dispatch)]
pub mod lanes {
    pub mod consts {
        pub const K: usize = 4;
        pub fn one() -> usize {
            1
        }
    }
    mod private {
        pub const P: usize = 2;
    }
    pub use self::consts::one;
    use self::consts::K;
    use self::{consts::K as K2, private::P};
    use consts::K as K3;

    pub fn total(x: [u8; K]) -> usize {
        x.len() + K2 + K3 + P + one()
    }
}

fn main() {
    #[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
    check_simd();
    check_gone();
    #[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
    {
        assert_eq!(lanes::total([0; 4]), 4 + 4 + 4 + 2 + 1);
        assert_eq!(lanes::one(), 1);
    }
}
