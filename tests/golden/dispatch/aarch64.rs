// AArch64 entries: each feature is detected with the AArch64 macro under
// that architecture (`aes` under x86 too, which knows it as well), and a
// feature no architecture detects on the stable compiler (`ras`) counts
// only when the build enables it.
#[cfg(target_arch = "aarch64")]
#[unsafe_target_feature_specialize("neon", "neon,dotprod", "aes,sha2", conditional("sve2", target_os = "linux"), "ras", dispatch)]
pub mod kernels {
    pub fn dot(a: &[f32], b: &[f32]) -> f32 {
        a.iter().zip(b).map(|(x, y)| x * y).sum()
    }
}

use lunvek::unsafe_target_feature_specialize;
