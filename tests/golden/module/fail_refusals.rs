use lunvek::unsafe_target_feature;

#[unsafe_target_feature("avx2")]
mod refusals {
    const fn a() {}
    //~^ ERROR 5: unsupported by #[unsafe_target_feature(...)]
    fn ok() {}
    #[for_target_feature("avx2")]
    //~^ ERROR 5: unsupported by #[unsafe_target_feature(...)]
    fn marked() {}
    #[for_target_feature("avx2")]
    //~^ ERROR 7: cannot find attribute `for_target_feature` in this scope
    const KEPT: u8 = 1;
    async fn b() {}
    mod nested {
        fn receiver(&self) {}
        //~^ ERROR 21: unsupported by #[unsafe_target_feature(...)]; put the attribute on the outer `impl`
    }
}

// Items a macro hands on as `$item` come in an invisible group, and are
// rewritten like the others: this one is refused, at its own attribute.
macro_rules! in_module {
    ($($item:item)*) => {
        #[unsafe_target_feature("avx2")]
        mod from_macro {
            $($item)*
        }
    };
}

in_module! {
    pub fn rewritten() {}
    #[must_use]
    pub fn refused() -> u32 {
        1
    }
}
