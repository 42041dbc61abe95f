use lunvek::{unsafe_target_feature, unsafe_target_feature_specialize};

#[unsafe_target_feature("avx2")]
struct S;
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]

#[unsafe_target_feature("avx2")]
enum E { A }
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]

#[unsafe_target_feature("avx2")]
trait T {}
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]

#[unsafe_target_feature("avx2")]
const C: u8 = 1;
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]

#[unsafe_target_feature("avx2")]
static V: u8 = 1;
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]

#[unsafe_target_feature("avx2")]
type A = u8;
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]

#[unsafe_target_feature("avx2")]
use std::mem;
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]

#[unsafe_target_feature("avx2")]
m!();
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]

/// Documented.
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]
#[unsafe_target_feature("avx2")]
pub struct Documented;

#[unsafe_target_feature("avx2")]
pub union U { a: u8 }
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]

#[unsafe_target_feature("avx2")]
fn no_body();
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]
