// Functions whose bodies reach the attribute as a macro's `$body:block`,
// which the compiler hands over as an invisible group around the braces: the
// rewritten functions still have braced bodies.
#![deny(warnings)]

macro_rules! function {
    ($name:ident($arg:ident) $body:block) => {
        #[lunvek::unsafe_target_feature("sse2")]
        fn $name($arg: u32) -> u32 $body
    };
}

macro_rules! method {
    ($name:ident($receiver:ident, $arg:ident) $body:block) => {
        #[lunvek::unsafe_target_feature("sse2")]
        impl Counter {
            fn $name(&$receiver, $arg: u32) -> u32 $body
        }
    };
}

struct Counter(u32);

function!(double(x) { x * 2 });
method!(add(self, x) { self.0 + x });

fn main() {
    assert_eq!(double(21), 42);
    assert_eq!(Counter(40).add(2), 42);
}
