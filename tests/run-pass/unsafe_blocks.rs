//! `unsafe { }` blocks written in rewritten bodies, as in safe code, build
//! without warnings on every supported compiler (before 1.65 the compiler
//! calls such a block inside an `unsafe fn` unused).
#![deny(warnings)]

use lunvek::unsafe_target_feature;

#[unsafe_target_feature("sse2")]
fn first(xs: &[u8]) -> u8 {
    let p = xs.as_ptr();
    unsafe { *p }
}

struct Bytes(Vec<u8>);

#[unsafe_target_feature("sse2")]
impl Bytes {
    fn last(&self) -> u8 {
        let p = self.0.as_ptr();
        unsafe { *p.add(self.0.len() - 1) }
    }
}

fn main() {
    assert_eq!(first(&[7, 8]), 7);
    assert_eq!(Bytes(vec![1, 2, 3]).last(), 3);
}
