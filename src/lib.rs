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
//! Each attribute of a rewritten function goes where it means what it
//! says: doc comments, lint levels, `#[must_use]`, `#[deprecated]`,
//! `#[cfg(...)]`, exports and the test attributes on the safe outer
//! function; `#[inline]` and `#[inline(always)]` (as `#[inline]`),
//! `#[inline(never)]`, `#[cold]` and an added `#[target_feature]` on the
//! inner function; `#[track_caller]` on both; a `#[cfg_attr(...)]` is looked
//! through. A `#[test]` (written after the attribute, which must come first)
//! always exists and checks the CPU when it runs: without every feature it
//! prints the missing ones and returns as passed, while a `#[should_panic]`
//! test fails there, since its body cannot run. `#[should_panic]` and
//! `#[ignore]` stay on the test. Parameters may be any pattern, receivers
//! may name their type, `extern "C"` functions keep their ABI, and
//! `async fn` needs Rust 1.86. Anything else is refused with the compile
//! error "unsupported by #[unsafe_target_feature(...)]": `const` and
//! variadic functions and other attributes. A method with `self` that
//! carries the attribute itself, outside an annotated impl block, gets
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
//! - `for_target_feature` markers are recognised only on the items directly
//!   inside the specialised module, not inside a module nested in it.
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
/// commas (`"avx2"`, `"avx2,fma"`, `"avx2, fma"`; spaces around a name are
/// no part of it, and an empty name is an error). The names go to
/// `#[target_feature(enable = ...)]`, and the compiler checks them.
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
///         #[doc = "# Safety\n\nThe CPU has the features the caller promised.\n\n# Panics\n\n# Errors\n\nAs the outer function."]
///         #[target_feature(enable = "avx2")]
///         #[forbid(unsafe_op_in_unsafe_fn)]
///         unsafe fn _impl_count_below(xs: &[u32], limit: u32) -> usize {
///             xs.iter().filter(|&&x| x < limit).count()
///         }
///     }
///     return unsafe { __LunvekInner__::_impl_count_below(xs, limit) };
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
/// Each attribute of a rewritten function goes where it means what it says.
/// What callers see stays on the outer function: doc comments and
/// `#[doc(...)]`, the lint levels (`allow`, `warn`, `deny`, `forbid`,
/// `expect`, which reach the body), `#[must_use]`, `#[deprecated]`,
/// `#[cfg(...)]`, `#[rustfmt::skip]`, and `#[test]` with `#[should_panic]`
/// and `#[ignore]` (see below). How the body's code is generated goes on
/// the inner function: `#[inline]` and `#[inline(always)]` (as `#[inline]`;
/// the outer function is `#[inline(always)]`), `#[inline(never)]`, `#[cold]`
/// and `#[target_feature(enable = ...)]`, which adds to the attribute's
/// features. `#[track_caller]` goes on both, so that a panic in the body
/// names the caller's line. `#[no_mangle]` and `#[export_name = ...]` make
/// the outer function the exported symbol, which is then not
/// `#[inline(always)]`. A `#[cfg_attr(...)]`, which the compiler hands over
/// unexpanded on the functions inside an annotated impl block or module, is
/// looked through: each attribute it lists goes where it would go, under its
/// predicate.
///
/// A parameter may be any pattern (the outer function binds it as
/// `__arg_N__`) and carry `#[cfg(...)]`, `#[cfg_attr(...)]` and lint levels;
/// a receiver may name its type (`self: Box<Self>`, `self: Pin<&mut Self>`).
/// An `extern "C" fn` keeps its ABI on the outer function and has a Rust
/// inner function. An `async fn` is rewritten on Rust 1.86 and later, which
/// compile the future's body with the features, and refused on older
/// compilers, which do not.
///
/// Everything else is a compile error, "unsupported by
/// #[unsafe_target_feature(...)]":
///
/// ```compile_fail
/// #[lunvek::unsafe_target_feature("avx2")]
/// #[naked] // refused: there is no body of its own to wrap
/// fn f() {}
/// ```
///
/// ```compile_fail
/// #[lunvek::unsafe_target_feature("avx2")]
/// const fn f() {} // refused, as is a variadic function
/// ```
///
/// ```compile_fail
/// #[lunvek::unsafe_target_feature("avx2")]
/// fn f(#[inline] x: u8) {} // refused: not an attribute a parameter takes
/// ```
///
/// # Tests
///
/// A `#[test]` under the attribute always exists and checks the CPU when it
/// runs: with every feature it runs the body; without, it prints
/// "test `NAME` skipped: this CPU lacks avx2, fma" (see it with
/// `cargo test -- --nocapture`) and returns as passed, `Ok(())` for a test
/// returning a `Result`. A `#[should_panic]` test cannot pass that way: on
/// such a CPU it fails, and its output names the missing features. Write
/// the attribute before `#[test]`: a `#[test]` above it has made the test
/// before the attribute runs, so that test runs without the check.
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
/// `simd_avx2_fma`; a `.` or `-` becomes `_`, so `"sse4.1"` gives
/// `simd_sse4_1`), gets `#[cfg(<predicate>)]` for a conditional entry, and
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
/// there. One marker may name several copies,
/// `#[for_target_feature("sse2", "ssse3")]`, and keeps the item in each; a
/// literal listing several features (`"avx2,fma"`) needs them all. Several
/// markers on one item must all match. The marker is read
/// on the items inside the specialised module, those of its nested modules
/// at any depth included, and it is not an attribute of its own anywhere
/// else.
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
/// features count when the build enables them, or when the standard
/// library's stable macro detects them on the compiler in use:
/// `is_x86_feature_detected!` (x86, x86-64),
/// `std::arch::is_aarch64_feature_detected!` (AArch64), and from their
/// stable versions `is_riscv_feature_detected!` (1.78),
/// `is_loongarch_feature_detected!` (1.89) and
/// `is_s390x_feature_detected!` (1.93). The choice is made on the first
/// call and cached, and folds away entirely when the build enables the last
/// entry's features (`-C target-cpu=native`). On wasm32 nothing is detected
/// at run time: a `"simd128"` copy is called only in a build with
/// `-C target-feature=+simd128`. An `unsafe fn` gets an `unsafe fn`
/// dispatcher, with its ABI and `async`, but not `const` (it
/// detects the CPU at run time); a parameter pattern other than an
/// identifier is bound as `__arg_N__` there. A `use` of an item the module
/// defines (`use self::consts::K;`) reaches it in the first copy whose
/// features the build itself enables (so never code the CPU may lack; with
/// no such copy, names through it do not resolve), and is at most
/// `pub(crate)` there; one of an item private to the module is left out of
/// the dispatcher.
///
/// - `""` on its own is the **fallback** entry: the copy `<module>_fallback`
///   is the module as written (markers `for_target_feature("")` choose its
///   items), with no feature enabled; with it the dispatcher never panics.
/// - `"x86-64-v2"`, `"x86-64-v3"` and `"x86-64-v4"` stand for the x86-64
///   levels' feature lists, alone, combined (`"x86-64-v3,vpclmulqdq"`, copy
///   `simd_x86_64_v3_vpclmulqdq`) and in markers; a feature the compiler in
///   use does not accept on stable is left out of the list, and before 1.89
///   (no stable AVX-512) the `"x86-64-v4"` copy and branch are configured
///   away.
/// - **`LUNVEK_DISABLE_FEATURES`**`=avx2,fma`, read once per module at its
///   first run-time choice, removes features from what the CPU reports: an
///   entry needing one of them, directly or through what the compiler
///   enables with its features (`avx2` needs `avx`), is skipped. It can only
///   remove; unset, empty or unknown names change nothing. It is not read
///   when the build enables the last entry's features, and when it rules
///   out every entry the CPU could run the panic names it and its value.
///   `LUNVEK_DISABLE_FEATURES=avx2 cargo test` runs a test suite on the
///   copy below.
/// - `dispatch(no_std)` writes nothing that needs `std`: the choice is the
///   build's features alone (no run-time detection, no override), and
///   `dispatch(std_if(feature = "std"))` detects at run time only where
///   the predicate holds.
/// - **`NAME_chosen`**: beside each dispatched function `NAME`, a safe
///   function with its visibility and generics returns the copy it calls
///   as a `fn` pointer (`unsafe fn` for an `unsafe fn`), for code that picks
///   its kernel once per object: `let kernel: fn(&[f32]) -> f32 =
///   simd::sum_chosen();`. It detects as the dispatcher does. A named
///   lifetime parameter is one of its own (the pointer is for that
///   lifetime; elided lifetimes give one for any). None for `async`, for
///   `impl Trait` in the signature, for a parameter under `cfg`, or where
///   the module has a function of that name.
///
/// A dispatched call after the first is a load, a compare and a jump to the
/// copy of the last entry (one compare more for each earlier entry); the
/// detection is a cold function the dispatcher jumps to, and a copy whose
/// features the build enables anyway (`"sse2"` on x86-64, `""`) is called
/// through a function that is never inlined, so no copy's body lands in the
/// dispatcher or its callers.
///
/// The dispatcher is the public interface: with `dispatch` each copy is at
/// most `pub(crate)` (and carries `#[allow(dead_code, unreachable_pub)]`),
/// since its safe functions are sound only on a CPU the dispatcher checked.
/// Other crates naming a copy (`dep::simd_avx2::lanes`) get E0603, and see
/// of the module only the dispatcher's functions and the module's unmarked
/// `use` declarations; the copies' types and constants are hidden from
/// them, so define what callers need outside the module.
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
///         let lanes: fn() -> usize = simd::lanes_chosen();
///         assert_eq!(lanes(), expected);
///     }
/// }
/// ```
///
/// When no copy fits (the CPU lacks every entry's features, or every copy
/// is configured away) the dispatched function panics, naming the module and
/// the entries; with `""` or, on x86-64, `"sse2"` first it never does. Private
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
/// - An empty name in a feature list (`"avx2,,fma"`), or two entries whose
///   copies would share a name (`"sse4.1"` and `"sse4_1"` both give
///   `simd_sse4_1`): an error on the literal.
/// - A feature whose name holds a character that is not ASCII:
///   `` `"simd_…"` is not a valid identifier ``, on the string.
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
