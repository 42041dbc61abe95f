use lunvek::{unsafe_target_feature, unsafe_target_feature_specialize};

#[unsafe_target_feature("avx2")]
struct S;
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]: a struct holds no function to rewrite; put the attribute on the functions, impl blocks or modules that need the features

#[unsafe_target_feature("avx2")]
enum E { A }
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]: an enum holds no function to rewrite; put the attribute on the functions, impl blocks or modules that need the features

#[unsafe_target_feature("avx2")]
trait T {}
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]: a trait holds no function to rewrite; put the attribute on the functions, impl blocks or modules that need the features

#[unsafe_target_feature("avx2")]
const C: u8 = 1;
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]: a constant holds no function to rewrite; put the attribute on the functions, impl blocks or modules that need the features

#[unsafe_target_feature("avx2")]
static V: u8 = 1;
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]: a static holds no function to rewrite; put the attribute on the functions, impl blocks or modules that need the features

#[unsafe_target_feature("avx2")]
type A = u8;
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]: a type alias holds no function to rewrite; put the attribute on the functions, impl blocks or modules that need the features

#[unsafe_target_feature("avx2")]
use std::mem;
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]: a `use` declaration holds no function to rewrite; put the attribute on the functions, impl blocks or modules that need the features

macro_rules! m {
    () => {};
}

#[unsafe_target_feature("avx2")]
m!();
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]: a macro invocation holds no function to rewrite; put the attribute on the functions, impl blocks or modules that need the features

/// Documented.
#[unsafe_target_feature("avx2")]
pub struct Documented;
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]: a struct holds no function to rewrite; put the attribute on the functions, impl blocks or modules that need the features

#[unsafe_target_feature("avx2")]
pub union U { a: u8 }
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]: a union holds no function to rewrite; put the attribute on the functions, impl blocks or modules that need the features

#[unsafe_target_feature("avx2")]
fn no_body();
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]: the rewrite reads only functions with a body, impl blocks and modules; put the attribute on those that need the features
