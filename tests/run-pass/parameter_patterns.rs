//! Parameters written as patterns and parameters with attributes, in free
//! functions and methods: the body binds what it was written against, and a
//! parameter a `cfg` removes is gone from both functions and the call.
#![deny(warnings)]

use lunvek::unsafe_target_feature;

#[derive(Clone, Copy)]
pub struct Point {
    pub x: i32,
    pub y: i32,
}

pub struct Wrapper(pub i32);

#[unsafe_target_feature("sse2")]
pub fn destructured(
    (a, b): (i32, i32),
    Point { x, y: _ }: Point,
    &c: &i32,
    [d, .., e]: [i32; 3],
    Wrapper(f): Wrapper,
    mut g: i32,
    _: i32,
    ref h: i32,
) -> i32 {
    g += 1;
    a + b + x + c + d + e + f + g + *h
}

#[unsafe_target_feature("sse2")]
pub fn with_attributes(
    #[cfg(any())] removed: u64,
    #[allow(unused_mut)] mut kept: i32,
    #[cfg(all())] present: i32,
    #[cfg_attr(all(), allow(unused_variables))] unused: i32,
    #[cfg_attr(any(), cfg(any()))] also_present: i32,
) -> i32 {
    kept + present + also_present
}

#[unsafe_target_feature("sse2")]
impl Point {
    pub fn moved(&self, (dx, dy): (i32, i32), #[cfg(any())] removed: u8) -> Point {
        Point {
            x: self.x + dx,
            y: self.y + dy,
        }
    }

    pub fn sum(Point { x, y }: Point, _: ()) -> i32 {
        x + y
    }
}

fn main() {
    let p = Point { x: 3, y: 100 };
    assert_eq!(
        destructured((1, 2), p, &4, [5, 0, 6], Wrapper(7), 8, 0, 9),
        1 + 2 + 3 + 4 + 5 + 6 + 7 + 9 + 9
    );
    assert_eq!(with_attributes(1, 2, 3, 4), 1 + 2 + 4);
    let q = p.moved((1, -1));
    assert_eq!((q.x, q.y), (4, 99));
    assert_eq!(Point::sum(q, ()), 103);
}
