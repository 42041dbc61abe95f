// A crate in edition 2015 has no `::core` of its own: the refusals still
// show their messages, at the refused construct, in a function, an impl
// block, a module and a specialised module's copy.
extern crate lunvek;

#[lunvek::unsafe_target_feature("sse2")]
pub const fn constant() {}
//~^ ERROR 5: unsupported by #[unsafe_target_feature(...)]: `const fn` cannot carry target features; leave it outside the annotated item

#[lunvek::unsafe_target_feature(sse2)]
//~^ ERROR 33: expected string literal: the features go in one string, separated by commas; write `#[unsafe_target_feature("sse2")]`
pub fn unquoted() {}

pub struct S;

#[lunvek::unsafe_target_feature("sse2")]
impl S {
    pub const fn constant(&self) {}
    //~^ ERROR 9: unsupported by #[unsafe_target_feature(...)]: `const fn` cannot carry target features; leave it outside the annotated item
}

#[lunvek::unsafe_target_feature_specialize("sse2")]
pub mod copies {
    #[for_target_feature(sse2)]
    //~^ ERROR 26: expected string literal
    pub const C: u8 = 1;
}

fn main() {}
