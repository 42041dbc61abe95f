//! Tests of kernels under the attribute: each exists on every CPU, runs its
//! body where the CPU has the features and returns early elsewhere.
#![deny(warnings)]

use lunvek::unsafe_target_feature;
#[cfg(target_arch = "x86_64")]
use std::arch::x86_64::*;

#[cfg(test)]
mod tests {
    use super::*;

    // AVX2 and FMA instructions: on a CPU without them this would fault.
    #[unsafe_target_feature("avx2, fma")]
    #[test]
    fn fused_multiply_add() {
        #[allow(unused_unsafe)]
        let sum = unsafe {
            let v = _mm256_fmadd_ps(_mm256_set1_ps(2.0), _mm256_set1_ps(3.0), _mm256_set1_ps(1.0));
            _mm256_cvtss_f32(v)
        };
        assert_eq!(sum, 7.0);
    }

    #[unsafe_target_feature("avx2")]
    #[test]
    fn returns_a_result() -> Result<(), String> {
        #[allow(unused_unsafe)]
        let lanes = unsafe { _mm256_extract_epi32::<7>(_mm256_set1_epi32(5)) };
        if lanes == 5 {
            Ok(())
        } else {
            Err(format!("lane 7 holds {}", lanes))
        }
    }

    // Passes only if the body ran.
    #[unsafe_target_feature("avx2")]
    #[test]
    #[should_panic(expected = "the body ran")]
    fn should_panic_runs_its_body() {
        panic!("the body ran");
    }

    #[unsafe_target_feature("avx2")]
    #[test]
    #[ignore]
    fn ignored() {
        panic!("an ignored test ran");
    }

    #[unsafe_target_feature("sse2")]
    #[test]
    fn baseline() {}
}

// Tests inside an annotated module.
#[cfg(test)]
#[unsafe_target_feature("avx2,fma")]
mod in_module {
    #[test]
    fn module_test() {
        assert_eq!(2 + 2, 4);
    }
}
