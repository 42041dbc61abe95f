//! A trait impl compiled with AVX2, made sound by the type it is for.
//!
//! `F32x8` can only be built by `F32x8::new`, which checks the CPU for AVX2
//! first. Its `Add` and `Mul` impls are rewritten with
//! `#[unsafe_target_feature("avx2")]`, so `a + b` is safe to write and runs
//! AVX2 code, and it can never run on a CPU without AVX2: a value of the type
//! is the proof that the CPU has it.
#![deny(warnings)]

/// Eight `f32` lanes. The field is private: no value exists unless the CPU
/// has AVX2.
#[derive(Clone, Copy, Debug, PartialEq)]
pub struct F32x8([f32; 8]);

impl F32x8 {
    pub fn new(lanes: [f32; 8]) -> Option<F32x8> {
        #[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
        {
            if is_x86_feature_detected!("avx2") {
                return Some(F32x8(lanes));
            }
        }
        let _ = lanes;
        None
    }

    pub fn lanes(self) -> [f32; 8] {
        self.0
    }
}

#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
#[lunvek::unsafe_target_feature("avx2")]
impl core::ops::Add for F32x8 {
    type Output = F32x8;

    fn add(self, rhs: Self) -> Self::Output {
        let mut out = self.0;
        for (lane, other) in out.iter_mut().zip(rhs.0) {
            *lane += other;
        }
        F32x8(out)
    }
}

#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
#[lunvek::unsafe_target_feature("avx2")]
impl core::ops::Mul<f32> for F32x8 {
    type Output = F32x8;

    fn mul(self, k: f32) -> Self::Output {
        let mut out = self.0;
        for lane in out.iter_mut() {
            *lane *= k;
        }
        F32x8(out)
    }
}

#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
fn run() {
    let a = [1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0];
    let b = [0.5; 8];
    match (F32x8::new(a), F32x8::new(b)) {
        (Some(a), Some(b)) => {
            let sum = (a + b) * 2.0;
            assert_eq!(sum.lanes(), [3.0, 5.0, 7.0, 9.0, 11.0, 13.0, 15.0, 17.0]);
            println!("(a + b) * 2 = {:?}", sum.lanes());
        }
        _ => println!("this CPU has no AVX2: no F32x8 can be made"),
    }
}

#[cfg(not(any(target_arch = "x86", target_arch = "x86_64")))]
fn run() {
    assert!(F32x8::new([0.0; 8]).map(F32x8::lanes).is_none());
    println!("not an x86 CPU: no F32x8 can be made");
}

fn main() {
    run();
}
