use lunvek::unsafe_target_feature;

#[unsafe_target_feature("avx2")]
mod kernels {
    #[cfg_attr(feature = "strict", must_use, deprecated)]
    #[cfg_attr(feature = "fast", inline, target_feature(enable = "fma"))]
    pub fn listed(x: u32) -> u32 {
        x
    }

    // A test only under a predicate is guarded only under it.
    #[cfg_attr(feature = "slow", test)]
    fn maybe_test() {}

    // A test that should panic only under a predicate checks the CPU as one
    // under it, as a plain test under the others.
    #[test]
    #[cfg_attr(feature = "strict", should_panic)]
    fn maybe_panics() {}

    // Exported under some predicates, inlined under the others.
    #[cfg_attr(feature = "ffi", no_mangle)]
    #[cfg_attr(feature = "abi", export_name = "kernels_exported")]
    pub extern "C" fn maybe_exported() {}
}
