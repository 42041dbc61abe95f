use lunvek::unsafe_target_feature;

#[unsafe_target_feature("avx2")]
mod refusals {
    const fn a() {}
    //~^ ERROR 5: unsupported by #[unsafe_target_feature(...)]: `const fn` cannot carry target features; leave it outside the annotated item
    fn ok() {}
    #[for_target_feature("avx2")]
    //~^ ERROR 5: unsupported by #[unsafe_target_feature(...)]: `for_target_feature` marks items of a module under `#[unsafe_target_feature_specialize(...)]`; remove it, or specialise the module
    fn marked() {}
    #[for_target_feature("avx2")]
    //~^ ERROR 7: cannot find attribute `for_target_feature` in this scope
    const KEPT: u8 = 1;
    async fn b() {}
    mod nested {
        fn receiver(&self) {}
        //~^ ERROR 21: unsupported by #[unsafe_target_feature(...)]; put the attribute on the outer `impl`: a `self` parameter makes this a method, which the rewrite wraps only from its impl block
    }
}

// Items a macro hands on as `$item` come in an invisible group, and are
// rewritten like the others: this one is refused, at its `const`.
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
    pub const fn refused() -> u32 {
    //~^ ERROR(rustc) 9: unsupported by #[unsafe_target_feature(...)]: `const fn` cannot carry target features; leave it outside the annotated item
        1
    }
}
