//! The x86-64 levels as entries: each copy is compiled for its level's
//! features (those this compiler accepts) and picked where the CPU has
//! them; the copy's name is the level's, and a level in a marker stands for
//! its list.
#![deny(warnings)]

#[cfg(target_arch = "x86_64")]
pub mod level_names {
    pub const NAME: &str = "x86-64-v2";
}

#[cfg(target_arch = "x86_64")]
#[lunvek::unsafe_target_feature_specialize("sse2", "x86-64-v2", "x86-64-v3", dispatch)]
pub mod levels {
    #[for_target_feature("sse2")]
    pub const NAME: &str = "sse2";
    // In the v2 and v3 copies (v3 has every feature of v2); the v3 copy's
    // own NAME shadows the glob import.
    #[for_target_feature("x86-64-v2")]
    #[allow(unused_imports)]
    use super::level_names::*;
    #[for_target_feature("x86-64-v3")]
    pub const NAME: &str = "x86-64-v3";
    pub fn name() -> &'static str {
        NAME
    }
    // Compiled with the level's features: the intrinsics need them.
    #[for_target_feature("x86-64-v3")]
    pub fn sum8(x: &[i32; 8]) -> i32 {
        use std::arch::x86_64::*;
        unsafe {
            let v = _mm256_loadu_si256(x.as_ptr() as *const __m256i);
            let s = _mm256_hadd_epi32(v, v);
            let s = _mm256_hadd_epi32(s, s);
            _mm256_extract_epi32(s, 0) + _mm256_extract_epi32(s, 4)
        }
    }
}

#[cfg(target_arch = "x86_64")]
pub mod narrow {
    pub const WIDTH: usize = 8;
}

// Where the compiler has no stable AVX-512, the v4 copy is configured away,
// and so is what is marked for it: the v3 copy, which then has all of v4's
// features that are left, keeps the glob's WIDTH.
#[cfg(target_arch = "x86_64")]
#[lunvek::unsafe_target_feature_specialize("", "x86-64-v3", "x86-64-v4", dispatch)]
pub mod widths {
    #[allow(unused_imports)]
    use super::narrow::*;
    #[for_target_feature("x86-64-v4")]
    pub const WIDTH: usize = 16;
    pub fn width() -> usize {
        WIDTH
    }
}

fn main() {
    #[cfg(target_arch = "x86_64")]
    {
        // What both the oldest and the newest compiler put in the levels.
        let v2 = is_x86_feature_detected!("popcnt")
            && is_x86_feature_detected!("sse3")
            && is_x86_feature_detected!("ssse3")
            && is_x86_feature_detected!("sse4.1")
            && is_x86_feature_detected!("sse4.2")
            && is_x86_feature_detected!("cmpxchg16b");
        let v3 = v2
            && is_x86_feature_detected!("avx")
            && is_x86_feature_detected!("avx2")
            && is_x86_feature_detected!("bmi1")
            && is_x86_feature_detected!("bmi2")
            && is_x86_feature_detected!("f16c")
            && is_x86_feature_detected!("fma")
            && is_x86_feature_detected!("lzcnt")
            && is_x86_feature_detected!("xsave");
        let expected = match (v2, v3) {
            (_, true) => "x86-64-v3",
            (true, false) => "x86-64-v2",
            _ => "sse2",
        };
        println!("{}", levels::name());
        assert_eq!(levels::name(), expected);
        assert_eq!(levels_sse2::name(), "sse2");
        if v3 {
            assert_eq!(levels_x86_64_v3::sum8(&[1, 2, 3, 4, 5, 6, 7, 8]), 36);
            assert_eq!(widths_x86_64_v3::width(), 8);
        }
        assert_eq!(widths_fallback::width(), 8);
    }
}
