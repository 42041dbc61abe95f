//! Markers inside nested modules of a specialised module select per copy
//! as they do at its top: a marked function, constant and impl two modules
//! down, a marker naming two copies, and a nested module that itself
//! carries a marker and holds marked items.
#![deny(warnings)]

#[cfg(target_arch = "x86_64")]
#[lunvek::unsafe_target_feature_specialize("sse2", "ssse3", "avx2")]
pub mod simd {
    pub mod width {
        #[for_target_feature("sse2", "ssse3")]
        pub const LANES: usize = 16;
        #[for_target_feature("avx2")]
        pub const LANES: usize = 32;

        pub mod kernel {
            pub struct Block(pub u32);

            #[for_target_feature("avx2")]
            impl Block {
                pub fn wide(&self) -> bool {
                    true
                }
            }
            #[for_target_feature("sse2", "ssse3")]
            impl Block {
                pub fn wide(&self) -> bool {
                    false
                }
            }

            #[for_target_feature("ssse3")]
            pub fn name() -> &'static str {
                "ssse3"
            }
            #[for_target_feature("sse2")]
            pub fn name() -> &'static str {
                "sse2"
            }
            #[for_target_feature("avx2")]
            pub fn name() -> &'static str {
                "avx2"
            }
        }
    }

    #[for_target_feature("avx2")]
    pub mod only_avx2 {
        #[for_target_feature("avx2")]
        pub fn present() -> bool {
            true
        }
    }

    pub fn lanes() -> usize {
        width::LANES
    }
}

fn main() {
    #[cfg(target_arch = "x86_64")]
    check();
}

#[cfg(target_arch = "x86_64")]
fn check() {
    if !is_x86_feature_detected!("avx2") || !is_x86_feature_detected!("ssse3") {
        return;
    }
    assert_eq!(simd_sse2::lanes(), 16);
    assert_eq!(simd_ssse3::lanes(), 16);
    assert_eq!(simd_avx2::lanes(), 32);
    assert_eq!(simd_sse2::width::kernel::name(), "sse2");
    assert_eq!(simd_ssse3::width::kernel::name(), "ssse3");
    assert_eq!(simd_avx2::width::kernel::name(), "avx2");
    assert!(!simd_sse2::width::kernel::Block(1).wide());
    assert!(simd_avx2::width::kernel::Block(1).wide());
    assert!(simd_avx2::only_avx2::present());
}
