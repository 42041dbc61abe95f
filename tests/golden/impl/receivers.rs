use lunvek::unsafe_target_feature;

#[unsafe_target_feature("avx2")]
impl Counter {
    fn boxed(self: Box<Self>) -> u32 {
        self.count
    }
    fn boxed_mut(mut self: Box<Self>) -> Box<Self> {
        self.count += 1;
        self
    }
    fn shared(self: Rc<Self>) {}
    fn atomic(self: Arc<Self>) {}
    fn pinned(self: Pin<&mut Self>) {}
    fn spelled(self: &Self) {}
    fn with_attributes(#[cfg(unix)] #[allow(unused)] &self, (a, b): (u8, u8)) {}
    extern "C" fn c_abi(x: u32) {}
    async fn later(&self) -> u32 {
        self.count
    }
    // The macro gets these unexpanded: each listed attribute goes where it
    // would go, under its predicate.
    #[cfg_attr(feature = "strict", must_use, inline(always), cold)]
    fn listed(&self) -> u32 {
        self.count
    }
    #[cfg_attr(unix, cfg_attr(feature = "ffi", no_mangle), track_caller)]
    extern "C" fn maybe_exported() {}
}
