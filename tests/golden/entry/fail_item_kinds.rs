#[unsafe_target_feature("avx2")]
struct S;

#[unsafe_target_feature("avx2")]
enum E { A }

#[unsafe_target_feature("avx2")]
trait T {}

#[unsafe_target_feature("avx2")]
const C: u8 = 1;

#[unsafe_target_feature("avx2")]
static V: u8 = 1;

#[unsafe_target_feature("avx2")]
type A = u8;

#[unsafe_target_feature("avx2")]
use std::mem;

#[unsafe_target_feature("avx2")]
m!();

/// Documented.
#[unsafe_target_feature("avx2")]
pub struct Documented;

#[unsafe_target_feature("avx2")]
pub union U { a: u8 }

#[unsafe_target_feature("avx2")]
fn no_body();
use lunvek::unsafe_target_feature;
