// The attribute on a plain function; the program calls it. `sse2` is part of
// every x86_64 target, so the rewritten code runs on any machine here.
#![deny(warnings)]

#[lunvek::unsafe_target_feature("sse2")]
fn double(x: u32) -> u32 {
    x * 2
}

fn main() {
    assert_eq!(double(21), 42);
}
