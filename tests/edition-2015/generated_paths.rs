//! A crate in edition 2015: the paths the rewrites and the dispatcher write
//! resolve there too, for a function, an impl, a specialised module and a
//! dispatched one, and a trait impl whose trait is named by a path.
extern crate lunvek;

#[lunvek::unsafe_target_feature("sse2")]
pub fn sum(xs: &[u32]) -> u32 {
    xs.iter().sum()
}

pub struct Counter(pub u32);

#[lunvek::unsafe_target_feature("sse2")]
impl Counter {
    pub fn bump(&mut self) -> u32 {
        self.0 += 1;
        self.0
    }
}

#[lunvek::unsafe_target_feature_specialize("sse2")]
pub mod copies {
    pub fn twice(x: u32) -> u32 {
        2 * x
    }
}

#[lunvek::unsafe_target_feature_specialize("sse2", "avx2", dispatch)]
pub mod simd {
    pub fn dot(a: &[f32], b: &[f32]) -> f32 {
        a.iter().zip(b).map(|(x, y)| x * y).sum()
    }
}

// A trait named by a path from a module that is not the crate root: its
// provided methods are reached from the rewritten method.
mod formatting {
    use std::fmt;

    pub struct Log(pub String);

    #[::lunvek::unsafe_target_feature("sse2")]
    impl fmt::Write for Log {
        fn write_str(&mut self, s: &str) -> fmt::Result {
            self.0.push_str(s);
            Ok(())
        }
        fn write_char(&mut self, c: char) -> fmt::Result {
            self.write_fmt(format_args!("<{}>", c as u32))
        }
    }
}

fn main() {
    let mut log = formatting::Log(String::new());
    std::fmt::Write::write_char(&mut log, 'a').unwrap();
    assert_eq!(log.0, "<97>");
    assert_eq!(sum(&[1, 2, 3]), 6);
    assert_eq!(Counter(1).bump(), 2);
    assert_eq!(copies_sse2::twice(4), 8);
    assert_eq!(simd::dot(&[1.0, 2.0], &[3.0, 4.0]), 11.0);
}
