//! Compile code with extra CPU target features while keeping safe
//! signatures.
//!
//! The compiler's own `#[target_feature(enable = "avx2")]` makes a function
//! unsafe to call from code compiled without the features (before Rust 1.86
//! it only goes on an `unsafe fn`), and a trait method that the trait
//! declares safe cannot carry it at all. lunvek's attributes rewrite safe
//! code instead: each function concerned keeps its name and its safe
//! signature, and becomes a small `#[inline(always)]` wrapper around an
//! `unsafe` inner function that carries `#[target_feature(enable = "...")]`
//! and the original body.
//!
//! - [`#[unsafe_target_feature("avx2")]`](macro@unsafe_target_feature) on a
//!   function, an impl block or a module compiles the function, every method
//!   of the impl block, or every function, impl block and nested module of
//!   the module with those features.
//! - [`#[unsafe_target_feature_specialize("sse2", "avx2", dispatch)]`](macro@unsafe_target_feature_specialize)
//!   on a module emits one copy of it per entry (`simd_sse2`, `simd_avx2`),
//!   each compiled with its own features; items marked
//!   `#[for_target_feature("avx2")]` stay only in the copies that have that
//!   feature. With `dispatch` last, the module itself comes back as the safe
//!   entry point: each public function calls the best copy the CPU runs.
//!
//! # The safety contract
//!
//! The rewritten functions are safe to call as far as the type checker
//! knows, but their bodies are compiled for CPUs that have the features.
//! **Calling one on a CPU without them is undefined behaviour**: the program
//! may crash on an illegal instruction or compute garbage. The compiler no
//! longer asks you for `unsafe` at the call site, so the obligation is yours,
//! and you meet it in one of three ways:
//!
//! 1. check at run time, with `is_x86_feature_detected!` (or the check of
//!    your architecture), before calling;
//! 2. call only from code that is itself compiled with the same features
//!    (another rewritten function, reached through such a check);
//! 3. compile the whole program for a CPU that has them
//!    (`-C target-feature=+avx2`, `-C target-cpu=...`).
//!
//! Let `dispatch` generate the safe function that checks and dispatches,
//! keep the rewritten functions private behind one of your own, or hand out
//! values of a type that can only be built after the check. The body stays
//! safe code in every edition: it ends up inside an `unsafe fn` that forbids
//! `unsafe_op_in_unsafe_fn`, so its unsafe operations need `unsafe` blocks
//! exactly as in a safe function, and an
//! `#[allow(unsafe_op_in_unsafe_fn)]` inside the body is an error (E0453)
//! rather than a way around them. An intrinsic is an `unsafe fn` before
//! Rust 1.87 and safe in code with its features from then on: code for both
//! calls it in `#[allow(unused_unsafe)] unsafe { ... }`.
//!
//! The rewrite's own unsafe code is reported by the `unsafe_code` lint once
//! per rewritten function, at the attribute, so `#![forbid(unsafe_code)]`
//! rejects a crate using the attributes; `#![deny(unsafe_code)]` at the root
//! with `#[allow(unsafe_code)]` on each annotated item accepts it.
//!
//! # Quick start
//!
//! ```toml
//! [dependencies]
//! lunvek = { path = "../lunvek" }
//! ```
//!
//! A kernel written once, specialised for SSE2 and AVX2, with the generated
//! safe entry point that picks the copy the CPU can run:
//!
//! ```
//! #[cfg(target_arch = "x86_64")]
//! #[lunvek::unsafe_target_feature_specialize("sse2", "avx2", dispatch)]
//! mod kernel {
//!     /// Plain Rust: each copy is vectorised for its own features.
//!     pub fn add_assign(a: &mut [f32], b: &[f32]) {
//!         for (x, y) in a.iter_mut().zip(b) {
//!             *x += *y;
//!         }
//!     }
//! }
//!
//! fn main() {
//!     #[cfg(target_arch = "x86_64")]
//!     {
//!         let mut a = vec![1.0; 100];
//!         // `kernel_avx2::add_assign` on a CPU with AVX2, else
//!         // `kernel_sse2::add_assign` (every x86-64 CPU has SSE2).
//!         kernel::add_assign(&mut a, &vec![2.0; 100]);
//!         assert!(a.iter().all(|&x| x == 3.0));
//!     }
//! }
//! ```
//!
//! # What a function may carry
//!
//! A rewritten function keeps `#[cfg(...)]`, `#[allow(...)]`,
//! `#[deny(...)]`, `#[rustfmt::skip]` and its doc comments. `#[inline]` and
//! `#[inline(always)]` become `#[inline]` on the inner function. `#[test]`
//! stays, and on a free function it also gets
//! `#[cfg(target_feature = "...")]`, so the test is compiled only when the
//! whole build has the features. Parameters must be plain names or `_`.
//! Anything else is refused with the compile error
//! "unsupported by #[unsafe_target_feature(...)]": `const`, `async` and
//! `extern` functions, other attributes, patterns in parameters, typed
//! receivers such as `self: Box<Self>`. A method with `self` that carries the
//! attribute itself, outside an annotated impl block, gets
//! "unsupported by #[unsafe_target_feature(...)]; put the attribute on the
//! outer `impl`". An `unsafe fn` is not rewritten: it only gains the
//! `#[target_feature]` attribute, and an `#[inline(always)]` on it becomes
//! `#[inline]`, which stable compilers accept beside `#[target_feature]`.
//!
//! # Known limits
//!
//! - A rewritten method may name a supertrait's associated types through
//!   `Self` (`Self::Item` in a `DoubleEndedIterator` impl) in its body only
//!   when its signature names one too: elsewhere write
//!   `<Self as Iterator>::Item`.
//! - In edition 2021 a method returning `impl Trait` must name the lifetimes
//!   it captures (`+ '_`); `impl Trait` in a method needs Rust 1.75 or later.
//! - Write feature lists without spaces (`"avx2,fma"`): the string goes
//!   verbatim into `#[target_feature(enable = ...)]`.
//! - `for_target_feature` markers are recognised only on the items directly
//!   inside the specialised module, not inside a module nested in it.
//! - A specialised module's name is built from the features, so a feature
//!   whose name holds `.` (`"sse4.1"`) cannot be specialised: put
//!   `#[unsafe_target_feature("sse4.1")]` on a module of your own instead.
//!
//! The README of the repository has the full tables, every refusal with its
//! remedy, and `lunvek-expand`, which shows what the attributes expand to.
//!
//! # Building
//!
//! The macros are implemented by a C++20 core that `build.rs` compiles with
//! the system's C++ compiler through the `cc` crate (`CXX`, `CXXFLAGS`;
//! GCC 11, Clang 13 or MSVC 2019 16.11 or later);
//! this crate is their registration table and the adapter that carries
//! tokens to the core. It has no run-time dependencies.

extern crate proc_macro;

mod host;

use host::MacroId;
use proc_macro::TokenStream;

/// Compiles a function, the methods of an impl block, or everything in a
/// module with extra target features, behind safe signatures.
///
/// The argument is one string literal: a feature, or several separated by
/// commas without spaces (`"avx2"`, `"avx2,fma"`). It is passed verbatim to
/// `#[target_feature(enable = ...)]`; the compiler checks the names.
///
/// **Safety contract**: each rewritten function is safe to call in the type
/// system, but calling it on a CPU without the features is undefined
/// behaviour. Call it only after a runtime check such as
/// `is_x86_feature_detected!`, from code compiled with the same features, or
/// in a program compiled for such CPUs.
///
/// # On a function
///
/// The function is replaced by a safe function of the same name and
/// signature that holds an `unsafe` inner function with the features and the
/// original body, and calls it:
///
/// ```
/// #[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
/// #[lunvek::unsafe_target_feature("avx2")]
/// fn count_below(xs: &[u32], limit: u32) -> usize {
///     xs.iter().filter(|&&x| x < limit).count()
/// }
///
/// fn main() {
///     let xs: Vec<u32> = (0..1000).collect();
///     #[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
///     {
///         if is_x86_feature_detected!("avx2") {
///             // Sound: this CPU has AVX2.
///             assert_eq!(count_below(&xs, 10), 10);
///         }
///     }
/// }
/// ```
///
/// `count_below` expands to:
///
/// ```
/// #[inline(always)]
/// fn count_below(xs: &[u32], limit: u32) -> usize {
///     struct __LunvekInner__;
///     impl __LunvekInner__ {
///         #[target_feature(enable = "avx2")]
///         #[forbid(unsafe_op_in_unsafe_fn)]
///         unsafe fn _impl_count_below(xs: &[u32], limit: u32) -> usize {
///             xs.iter().filter(|&&x| x < limit).count()
///         }
///     }
///     unsafe { __LunvekInner__::_impl_count_below(xs, limit) }
/// }
/// ```
///
/// Generic parameters, where clauses and `_` parameters are forwarded (a `_`
/// becomes `__arg_N__` in the outer function). The inner function is an
/// associated function of a local type, so no name in the body can reach it
/// by accident: a function of yours called `_impl_count_below` is still
/// what the body calls by that name. A raw name (`fn r#type`) gives the
/// inner name without `r#` (`_impl_type`).
///
/// # On an impl block
///
/// Every associated function is rewritten; constants, types and macros stay
/// as they are. The inner function is the method of a local trait
/// implemented for the impl's type, so it can take `self` and use the impl's
/// generic parameters:
///
/// ```
/// struct Pixels<T> {
///     data: Vec<T>,
/// }
///
/// #[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
/// #[lunvek::unsafe_target_feature("avx2")]
/// impl<T: Copy + Into<u32>> Pixels<T> {
///     fn brightness(&self) -> u32 {
///         self.data.iter().map(|&p| p.into()).sum()
///     }
/// }
///
/// fn main() {
///     let pixels = Pixels { data: vec![1u8, 2, 3] };
///     #[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
///     {
///         if is_x86_feature_detected!("avx2") {
///             assert_eq!(pixels.brightness(), 6);
///         }
///     }
///     let _ = pixels.data;
/// }
/// ```
///
/// A method may name the impl's associated types through `Self`
/// (`-> Self::Output`, `Option<Self::Item>`): its local trait declares them
/// and its local impl defines them as the impl block does. One whose
/// signature names a supertrait's type (`Self::Item` in a
/// `DoubleEndedIterator` impl) gets the implemented trait as its local
/// trait's supertrait instead. A trait named by a path
/// (`impl fmt::Write for Buf`) is imported into each method, so the body
/// reaches its provided methods and constants (`self.write_fmt(..)`,
/// `Self::K`). In an impl without generic parameters a constant in a
/// signature's array length (`[u8; Self::N]`) works too. `default` and
/// `unsafe` impl blocks and `default` methods are refused.
///
/// # On a module
///
/// Every function, impl block and nested module inside is rewritten; other
/// items are left alone.
///
/// ```
/// #[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
/// #[lunvek::unsafe_target_feature("avx2,fma")]
/// mod fast {
///     pub struct Acc(pub f64);
///
///     impl Acc {
///         pub fn add_products(&mut self, a: &[f64], b: &[f64]) {
///             self.0 += a.iter().zip(b).map(|(x, y)| x * y).sum::<f64>();
///         }
///     }
///
///     pub fn square(x: f64) -> f64 {
///         x * x
///     }
/// }
///
/// fn main() {
///     #[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
///     {
///         if is_x86_feature_detected!("avx2") && is_x86_feature_detected!("fma") {
///             let mut acc = fast::Acc(0.0);
///             acc.add_products(&[1.0, 2.0], &[3.0, 4.0]);
///             assert_eq!(fast::square(acc.0), 121.0);
///         }
///     }
/// }
/// ```
///
/// Annotated modules may nest, under the attribute's name or a renamed
/// import: each function is wrapped once, its inner function carrying every
/// list. The outer rewrite marks what it emits with
/// `#[cfg_attr(any(), __lunvek_rewritten__)]`, which the compiler drops.
/// Items a `macro_rules!` macro writes back as `$item` are rewritten too.
///
/// **Functions that a macro invocation inside the module produces are not
/// rewritten.** The attribute sees the module before the macros in it
/// expand, so `my_kernels!();` in an annotated module yields its functions
/// as the macro writes them, without the features. Put the attribute in
/// the macro's expansion, on the functions (or the module) it produces.
///
/// # `unsafe fn`
///
/// A function that is already `unsafe` is not wrapped: it gains
/// `#[target_feature(enable = ...)]` and stays `unsafe`. Its callers uphold
/// the features as part of its contract. Its body stays as written, with
/// `unsafe` blocks as in any `unsafe fn` (edition 2024 warns without them).
/// An `#[inline(always)]` on it is written `#[inline]`, which stable
/// compilers accept beside `#[target_feature]`.
///
/// ```
/// /// # Safety
/// /// `p` points at a readable byte, and the CPU has AVX2.
/// #[cfg(target_arch = "x86_64")]
/// #[lunvek::unsafe_target_feature("avx2")]
/// #[inline(always)]
/// unsafe fn first_byte(p: *const u8) -> u8 {
///     // SAFETY: the caller promises a readable byte at `p`.
///     unsafe { *p }
/// }
///
/// fn main() {
///     #[cfg(target_arch = "x86_64")]
///     {
///         if is_x86_feature_detected!("avx2") {
///             // Sound: the pointer is valid and this CPU has AVX2.
///             assert_eq!(unsafe { first_byte(b"x".as_ptr()) }, b'x');
///         }
///     }
/// }
/// ```
///
/// # Attributes and refusals
///
/// A rewritten function may carry `#[inline]` or `#[inline(always)]` (the
/// inner function gets `#[inline]`, the outer one is always
/// `#[inline(always)]`), `#[test]` (on a free function also guarded by
/// `#[cfg(target_feature = ...)]`), `#[cfg(...)]`, `#[allow(...)]`,
/// `#[deny(...)]`, `#[rustfmt::skip]` and doc comments. Everything else is a
/// compile error, "unsupported by #[unsafe_target_feature(...)]":
///
/// ```compile_fail
/// #[lunvek::unsafe_target_feature("avx2")]
/// #[inline(never)] // refused: put it on a wrapper of your own
/// fn f() {}
/// ```
///
/// ```compile_fail
/// #[lunvek::unsafe_target_feature("avx2")]
/// const fn f() {} // refused, as are `async` and `extern "C"` functions
/// ```
///
/// ```compile_fail
/// #[lunvek::unsafe_target_feature("avx2")]
/// fn f((a, b): (u8, u8)) {} // refused: take `pair: (u8, u8)` and destructure
/// ```
///
/// The attribute on a single method with `self` is refused with
/// "unsupported by #[unsafe_target_feature(...)]; put the attribute on the
/// outer `impl`", since only the impl block knows the type of `self`:
///
/// ```compile_fail
/// struct S;
/// impl S {
///     #[lunvek::unsafe_target_feature("avx2")]
///     fn f(&self) {}
/// }
/// ```
///
/// Items other than functions, impl blocks and modules are refused, and so
/// is a malformed argument (`#[unsafe_target_feature]`,
/// `#[unsafe_target_feature(avx2)]`, `#[unsafe_target_feature("avx2", "fma")]`).
#[proc_macro_attribute]
pub fn unsafe_target_feature(args: TokenStream, item: TokenStream) -> TokenStream {
    host::call(MacroId::UnsafeTargetFeature, args, item)
}

/// Replaces a module by one copy per entry, each compiled with that entry's
/// target features.
///
/// The arguments are a comma-separated list of entries. A plain entry is a
/// feature string, as for [`unsafe_target_feature`](macro@unsafe_target_feature);
/// `conditional("<features>", <cfg predicate>)` makes an entry whose copy
/// exists only where the predicate holds. Each copy is named after the module
/// and the entry's features joined by `_` (`simd` with `"avx2,fma"` becomes
/// `simd_avx2_fma`), gets `#[cfg(<predicate>)]` for a conditional entry, and
/// is rewritten as `#[unsafe_target_feature("<features>")]` rewrites a
/// module. The module itself is not emitted.
///
/// The same safety contract holds: call into a copy only on a CPU that has
/// its features.
///
/// # The `for_target_feature` marker
///
/// Inside the module, an item marked `#[for_target_feature("avx2")]` stays
/// only in the copies whose features include `avx2`, and loses the marker
/// there. Several markers on one item must all match. The marker is read
/// only on items directly inside the specialised module, and it is not an
/// attribute of its own anywhere else.
///
/// ```
/// #[cfg(target_arch = "x86_64")]
/// #[lunvek::unsafe_target_feature_specialize(
///     "sse2",
///     "avx2",
///     conditional("avx512f", feature = "avx512")
/// )]
/// mod simd {
///     #[for_target_feature("sse2")]
///     pub const LANES: usize = 4;
///     #[for_target_feature("avx2")]
///     pub const LANES: usize = 8;
///     #[for_target_feature("avx512f")]
///     pub const LANES: usize = 16;
///
///     pub fn sum(xs: &[u32]) -> u32 {
///         let mut lanes = [0u32; LANES];
///         let mut chunks = xs.chunks_exact(LANES);
///         for chunk in &mut chunks {
///             for (lane, x) in lanes.iter_mut().zip(chunk) {
///                 *lane = lane.wrapping_add(*x);
///             }
///         }
///         let tail: u32 = chunks.remainder().iter().sum();
///         lanes.iter().fold(tail, |acc, x| acc.wrapping_add(*x))
///     }
/// }
///
/// /// Runtime dispatch: the widest copy this CPU runs.
/// #[cfg(target_arch = "x86_64")]
/// fn sum(xs: &[u32]) -> u32 {
///     if is_x86_feature_detected!("avx2") {
///         simd_avx2::sum(xs)
///     } else {
///         simd_sse2::sum(xs) // every x86-64 CPU has SSE2
///     }
/// }
///
/// fn main() {
///     #[cfg(target_arch = "x86_64")]
///     {
///         let xs: Vec<u32> = (1..=100).collect();
///         assert_eq!(sum(&xs), 5050);
///         assert_eq!((simd_sse2::LANES, simd_avx2::LANES), (4, 8));
///     }
/// }
/// ```
///
/// The module expands to `simd_sse2` and `simd_avx2`, plus
/// `#[cfg(feature = "avx512")] mod simd_avx512f`, each holding its own
/// `LANES` and `sum` rewritten for its features.
///
/// # Generated dispatch: `dispatch`
///
/// A bare `dispatch` as the last entry also emits the module under its own
/// name, visibility and attributes, holding its `use` declarations and, for
/// every public function directly in it, a function of the same signature
/// that calls the copy of the **last** entry whose features the CPU has
/// (list the entries from the most widely available to the best). The
/// features count when the build enables them, or when
/// `is_x86_feature_detected!` (x86, x86-64) or
/// `std::arch::is_aarch64_feature_detected!` (AArch64) detects them; the
/// choice is made on the first call and cached, and folds away entirely
/// when the build enables the last entry's features
/// (`-C target-cpu=native`). An `unsafe fn` gets an `unsafe fn` dispatcher,
/// with its ABI and `async`, but not `const` (it detects the CPU at run
/// time); a parameter pattern other than an identifier is bound as
/// `__arg_N__` there. A `use` of an item the module defines
/// (`use self::consts::K;`) reaches it in the first copy the build has, and
/// is at most `pub(crate)` there; one of an item private to the module is
/// left out of the dispatcher.
///
/// ```
/// #[cfg(target_arch = "x86_64")]
/// #[lunvek::unsafe_target_feature_specialize("sse2", "avx2", dispatch)]
/// pub mod simd {
///     #[for_target_feature("sse2")]
///     pub const LANES: usize = 4;
///     #[for_target_feature("avx2")]
///     pub const LANES: usize = 8;
///
///     pub fn lanes() -> usize {
///         LANES
///     }
/// }
///
/// fn main() {
///     #[cfg(target_arch = "x86_64")]
///     {
///         let expected = if is_x86_feature_detected!("avx2") { 8 } else { 4 };
///         assert_eq!(simd::lanes(), expected);
///     }
/// }
/// ```
///
/// When no copy fits (the CPU lacks every entry's features, or every copy
/// is configured away) the dispatched function panics, naming the module and
/// the entries; with `"sse2"` first it never does on x86-64. Private
/// functions, marked functions, `#[test]` functions, methods and the
/// functions of nested modules are not dispatched. A function whose
/// signature names an item that the module defines (`-> Acc` with
/// `struct Acc` inside) is refused with "cannot dispatch: the signature
/// names `Acc`, which each copy defines for itself": each copy has its own.
/// The module must stand at module level, not in a function body: the
/// dispatcher reaches the copies through `super::`.
///
/// # Errors
///
/// - On anything but a module: "expected `mod`".
/// - A malformed list: "expected string literal", "expected `,`",
///   "expected parentheses".
/// - A feature string that does not make an identifier, such as `"sse4.1"`:
///   `` `"simd_sse4.1"` is not a valid identifier ``, on the string. Write
///   that copy by hand, as a module under `#[unsafe_target_feature("sse4.1")]`.
/// - A malformed marker (`#[for_target_feature(avx2)]`) refuses every copy.
///
/// ```compile_fail
/// #[lunvek::unsafe_target_feature_specialize("avx2")]
/// fn f() {} // expected `mod`
/// ```
#[proc_macro_attribute]
pub fn unsafe_target_feature_specialize(args: TokenStream, item: TokenStream) -> TokenStream {
    host::call(MacroId::UnsafeTargetFeatureSpecialize, args, item)
}
