use lunvek::{unsafe_target_feature, unsafe_target_feature_specialize};

#[unsafe_target_feature_specialize("sse2",,)]
//~^ ERROR 43: expected string literal
mod a {}
#[unsafe_target_feature_specialize(,"sse2")]
//~^ ERROR 36: expected string literal
mod b {}
#[unsafe_target_feature_specialize("sse2" "avx2")]
//~^ ERROR 43: expected `,`
mod c {}
#[unsafe_target_feature_specialize(conditional("avx2", nightly) "sse2")]
//~^ ERROR 65: expected `,`
mod d {}
#[unsafe_target_feature_specialize(sse2)]
//~^ ERROR 36: expected string literal
mod e {}
#[unsafe_target_feature_specialize(Conditional("avx2", x))]
//~^ ERROR 36: expected string literal
mod f {}
#[unsafe_target_feature_specialize(conditional("avx2"))]
//~^ ERROR 54: expected `,`
mod g {}
#[unsafe_target_feature_specialize(conditional())]
//~^ ERROR 48: unexpected end of input, expected string literal
mod h {}
#[unsafe_target_feature_specialize(conditional(avx2, nightly))]
//~^ ERROR 48: expected string literal
mod i {}
#[unsafe_target_feature_specialize(conditional "avx2")]
//~^ ERROR 48: expected parentheses
mod j {}
#[unsafe_target_feature_specialize("sse2", conditional)]
//~^ ERROR 1: unexpected end of input, expected parentheses
mod k {}
#[unsafe_target_feature_specialize("avx2")]
pub fn not_a_module() {}
//~^ ERROR 5: expected `mod`
#[unsafe_target_feature_specialize("avx2")]
#[derive(Clone)]
struct S;
//~^ ERROR 1: expected `mod`
#[unsafe_target_feature_specialize("avx2")]
unsafe impl Send for S {}
//~^ ERROR 8: expected `mod`
#[unsafe_target_feature_specialize("sse2", "avx2")]
mod marker_error {
    #[for_target_feature(sse2)]
    //~^ ERROR 26: expected string literal
    const C: u8 = 1;
}
#[unsafe_target_feature_specialize("avx2")]
mod marker_errors {
    #[for_target_feature()]
    //~^ ERROR 26: unexpected end of input, expected string literal
    const C: u8 = 1;
}
#[unsafe_target_feature_specialize("avx2")]
mod marker_extra {
    #[for_target_feature("a" "b")]
    //~^ ERROR 30: expected `,`
    const C: u8 = 1;
}
#[unsafe_target_feature_specialize("x")]
mod second_marker {
    #[for_target_feature("x")]
    #[for_target_feature(42)]
    //~^ ERROR 26: expected string literal
    const C: u8 = 1;
}
#[unsafe_target_feature_specialize("avx2")]
mod raw_item {
    fn no_body();
    //~^ ERROR 5: unsupported by #[unsafe_target_feature(...)]: the copies cannot tell whether this item is theirs, as the rewrite does not read its form; move it out of the module
}
#[unsafe_target_feature_specialize("sse2", "avx2")]
mod refused_per_copy {
    const fn c() {}
    //~^ ERROR 5: unsupported by #[unsafe_target_feature(...)]: `const fn` cannot carry target features; leave it outside the annotated item
}
#[unsafe_target_feature_specialize("sse2", "avx2")]
mod nested_marker_error {
    mod inner {
        #[for_target_feature(sse2)]
        //~^ ERROR 30: expected string literal
        const C: u8 = 1;
    }
}
