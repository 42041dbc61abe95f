//! A crate in edition 2015: the paths the rewrites and the dispatcher write
//! resolve there too, for a function, an impl, a specialised module and a
//! dispatched one.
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

fn main() {
    assert_eq!(sum(&[1, 2, 3]), 6);
    assert_eq!(Counter(1).bump(), 2);
    assert_eq!(copies_sse2::twice(4), 8);
    assert_eq!(simd::dot(&[1.0, 2.0], &[3.0, 4.0]), 11.0);
}
