// The attribute on items inside function bodies, blocks of every kind and
// nested modules.
use lunvek::unsafe_target_feature;

pub fn outer(xs: &[u32]) -> u32 {
    #[unsafe_target_feature("avx2")]
    fn sum(xs: &[u32]) -> u32 {
        #[unsafe_target_feature("avx2")]
        fn deeper() {}
        xs.iter().sum()
    }
    let twice = |x: u32| {
        #[unsafe_target_feature("avx2")]
        fn double(x: u32) -> u32 {
            x * 2
        }
        double(x)
    };
    if xs.is_empty() {
        #[unsafe_target_feature("avx2")]
        impl Marker {
            fn new() -> Marker {
                Marker
            }
        }
    }
    twice(sum(xs))
}

pub struct Marker;

pub const LIMIT: usize = {
    #[unsafe_target_feature("avx2")]
    fn limit() -> usize {
        4
    }
    4
};

pub static TABLE: [u8; {
    #[unsafe_target_feature("avx2")]
    fn length() {}
    2
}] = [0; 2];

pub mod a {
    pub mod b {
        use lunvek::*;
        #[unsafe_target_feature("avx2,fma")]
        pub fn f() {}
        #[unsafe_target_feature_specialize("sse2", "avx2")]
        mod kernels {
            pub fn g() {}
        }
    }
}

// Another macro's input is expanded only once that macro has run: this
// one drops it.
macro_rules! later {
    ($($input:tt)*) => {};
}
later! {
    #[unsafe_target_feature("avx2")]
    fn not_yet() {}
}

pub fn statements() {
    use lunvek::unsafe_target_feature as block_local;
    #[block_local("avx2")]
    const fn refused() {}
    //~^ ERROR 5: unsupported by #[unsafe_target_feature(...)]: `const fn` cannot carry target features; leave it outside the annotated item
    #[unsafe_target_feature("avx2")]
    mod inside_a_body {
        fn h() {}
    }
}
