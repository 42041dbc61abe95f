//! An impl block with generic parameters, compiled with AVX2.
//!
//! `#[unsafe_target_feature("avx2")]` on an impl block rewrites every
//! associated function in it. The methods keep their receivers, their own
//! generic parameters and those of the impl (`T` and its `where` clause), and
//! still call each other through `self`.
#![deny(warnings)]

/// A series of measurements of any type that converts to `f64`.
pub struct Series<T> {
    values: Vec<T>,
}

#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
#[lunvek::unsafe_target_feature("avx2")]
impl<T> Series<T>
where
    T: Copy + Into<f64>,
{
    /// Callers make sure the CPU has AVX2, as for every rewritten function.
    pub fn mean_avx2(&self) -> f64 {
        if self.values.is_empty() {
            return 0.0;
        }
        self.total_avx2() / self.values.len() as f64
    }

    fn total_avx2(&self) -> f64 {
        self.values.iter().map(|&v| v.into()).sum()
    }

    /// A generic method of a generic impl.
    pub fn count_avx2<F: Fn(f64) -> bool>(&self, keep: F) -> usize {
        self.values.iter().filter(|&&v| keep(v.into())).count()
    }
}

impl<T: Copy + Into<f64>> Series<T> {
    pub fn new(values: Vec<T>) -> Self {
        Series { values }
    }

    /// Dispatches once per call: the rewritten methods when the CPU has
    /// AVX2, the same arithmetic in portable code otherwise.
    pub fn mean_and_count_above(&self, limit: f64) -> (f64, usize) {
        #[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
        {
            if is_x86_feature_detected!("avx2") {
                return (self.mean_avx2(), self.count_avx2(|v| v > limit));
            }
        }
        let total: f64 = self.values.iter().map(|&v| v.into()).sum();
        let mean = if self.values.is_empty() {
            0.0
        } else {
            total / self.values.len() as f64
        };
        let above = self.values.iter().filter(|&&v| v.into() > limit).count();
        (mean, above)
    }
}

fn main() {
    let bytes = Series::new((0..=200u8).collect());
    assert_eq!(bytes.mean_and_count_above(150.0), (100.0, 50));

    let temperatures = Series::new(vec![12.5f32, 14.0, 9.5, 16.0]);
    assert_eq!(temperatures.mean_and_count_above(13.0), (13.0, 2));

    let empty: Series<u16> = Series::new(Vec::new());
    assert_eq!(empty.mean_and_count_above(0.0), (0.0, 0));

    let (mean, above) = temperatures.mean_and_count_above(13.0);
    println!("mean {} with {} readings above 13", mean, above);
}
