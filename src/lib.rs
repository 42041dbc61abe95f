//! Safe functions compiled with extra CPU target features.
//!
//! The compiler's own `#[target_feature(enable = "avx2")]` makes a function
//! unsafe to call from code compiled without the features: before Rust 1.86 it
//! only goes on an `unsafe fn`, and since then every call from such code still
//! needs an `unsafe` block. Such a function is no safe `fn` pointer, and a trait
//! method that the trait declares safe (`Add::add`, `Iterator::next`) cannot
//! carry it at all. lunvek's attributes rewrite safe code instead: each
//! function concerned keeps its name and its safe signature and becomes a
//! small `#[inline(always)]` wrapper around an `unsafe` inner function that
//! carries `#[target_feature(enable = "...")]` and the original body. You write
//! the kernel once, as ordinary Rust, and the compiler vectorises it for the
//! features you name.
//!
//! - [`#[unsafe_target_feature("avx2")]`](macro@unsafe_target_feature) on a
//!   function, an impl block or a module compiles that function, every method
//!   of the impl block, or every function, impl block and nested module of the
//!   module with AVX2.
//! - [`#[unsafe_target_feature_specialize("sse2", "avx2", dispatch)]`](macro@unsafe_target_feature_specialize)
//!   on a module emits one copy of it per entry (`simd_sse2`, `simd_avx2`),
//!   each compiled with its features, and, asked for by the last entry
//!   `dispatch`, the module itself once more as the safe entry point: each of
//!   its public functions checks the CPU once and calls the best copy it can
//!   run. Items marked `#[for_target_feature("avx2")]` stay only in the copies
//!   that have that feature.
//!
//! This page holds what concerns both attributes: the safety contract, a quick
//! start, editions, porting, the limits, the reserved names and the supported
//! compilers and hosts. Each attribute's own page has its arguments, its
//! expansions and its refusals.
//!
//! # The safety contract
//!
//! A rewritten function is safe to call as far as the type checker knows, but
//! its body is compiled for CPUs that have the features. **Calling it on a CPU
//! without them is undefined behaviour**: the program may die on an illegal
//! instruction, or quietly compute garbage. The compiler no longer makes you
//! write `unsafe` where you call it, so it is up to you to call it only
//!
//! 1. after checking the CPU at run time, with `is_x86_feature_detected!("avx2")`
//!    (or your architecture's check);
//! 2. from code that is compiled with the same features itself (another
//!    rewritten function, reached through such a check); or
//! 3. in a program compiled for CPUs that have them (`-C target-feature=+avx2`,
//!    `-C target-cpu=...`).
//!
//! The simplest way to keep it is to let lunvek write the check: with
//! `dispatch`, `unsafe_target_feature_specialize` generates the one safe
//! function per kernel that detects the CPU and calls the right copy (see the
//! [quick start](#quick-start) and
//! [generated dispatch](macro@unsafe_target_feature_specialize#generated-dispatch)).
//! By hand, the usual shape is private rewritten functions behind one safe
//! public function that does the check and dispatches, or a type that can only
//! be built after the check (see `examples/trait_impl.rs`). Check once,
//! outside hot loops: the inner function cannot be inlined into a caller
//! compiled without the features.
//!
//! ## Unsafe operations in the body
//!
//! The body of a rewritten safe function stays safe code, in every edition:
//! an unsafe operation in it needs an `unsafe` block, as in any safe function,
//! and without one it is an error on your line ("dereference of raw pointer
//! is unsafe and requires unsafe block", E0133). The body ends up inside an
//! `unsafe fn` that forbids `unsafe_op_in_unsafe_fn`, which is what asks for
//! the blocks; since it is forbidden, an `#[allow(unsafe_op_in_unsafe_fn)]`
//! inside the body is an error of its own (E0453) instead of a way around
//! them. Allowing the lint on the crate, the function or at the start of its
//! body changes nothing.
//!
//! ```
//! #[lunvek::unsafe_target_feature("avx2")]
//! pub fn first(xs: &[u8]) -> u8 {
//!     assert!(!xs.is_empty());
//!     // SAFETY: the slice is not empty.
//!     unsafe { *xs.as_ptr() }
//! }
//! ```
//!
//! ```compile_fail
//! #[lunvek::unsafe_target_feature("avx2")]
//! pub fn first(xs: &[u8]) -> u8 {
//!     *xs.as_ptr() // E0133: the body is safe code
//! }
//! ```
//!
//! ## Auditing unsafe code
//!
//! The rewrite's own unsafe code (the inner `unsafe fn` and the block that
//! calls it) is visible to the `unsafe_code` lint, once per rewritten function,
//! at the feature string of the attribute that brought it in. So
//! `#![forbid(unsafe_code)]` rejects a crate that uses the attributes. The
//! audited way in is to deny unsafe code at the crate root and allow it on each
//! annotated item (function, impl block or module), where a reviewer sees it:
//!
//! ```
//! #![deny(unsafe_code)]
//!
//! #[allow(unsafe_code)] // callers check for AVX2 first
//! #[lunvek::unsafe_target_feature("avx2")]
//! mod kernels {
//!     pub fn double(x: u32) -> u32 {
//!         x * 2
//!     }
//! }
//! # fn main() {}
//! ```
//!
//! ## Lints
//!
//! Lints see a rewritten function as you wrote it: `dead_code`,
//! `unreachable_pub`, `missing_docs` and clippy's lints fire on its signature
//! and body, on the lines you wrote, and rustdoc's source link points at the
//! function. What the rewrite adds draws no lint of its own, under clippy's
//! restriction group and its doc lints on private items too
//! (`check-private-items`), but the deliberate `unsafe_code` once per function.
//! A few clippy lints cannot fire on it: `missing_const_for_fn` (the function
//! calls a target-feature function, which no `const fn` can),
//! `missing_panics_doc` (the panicking body is now the inner function's),
//! `missing_inline_in_public_items` (the outer function is always inlined),
//! and, in a method, `boxed_local` and `unused_async` (the body stands in a
//! local trait impl, which those lints leave alone).
//!
//! # Quick start
//!
//! lunvek is not on a registry. Clone its repository next to your crate and
//! depend on the clone by path, or on the repository itself with
//! `lunvek = { git = "<repository URL>" }`:
//!
//! ```toml
//! [dependencies]
//! lunvek = { path = "../lunvek" }
//! ```
//!
//! Building needs a C++20 compiler besides Rust (see
//! [supported compilers](#supported-compilers)). Then write the kernel once,
//! let lunvek compile it for SSE2 and for AVX2, and let it generate the safe
//! entry point that picks the copy the CPU can run:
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
//!         let mut a = vec![1.0; 1000];
//!         // Safe and sound: calls `kernel_avx2::add_assign` on a CPU with
//!         // AVX2, `kernel_sse2::add_assign` on any other x86-64 CPU.
//!         kernel::add_assign(&mut a, &vec![2.0; 1000]);
//!         assert!(a.iter().all(|&x| x == 3.0));
//!     }
//! }
//! ```
//!
//! `kernel::add_assign` is generated: it does what this hand-written function
//! would, detecting the CPU on the first call only:
//!
//! ```
//! # #[cfg(target_arch = "x86_64")]
//! # #[lunvek::unsafe_target_feature_specialize("sse2", "avx2")]
//! # mod kernel {
//! #     pub fn add_assign(a: &mut [f32], b: &[f32]) {
//! #         for (x, y) in a.iter_mut().zip(b) {
//! #             *x += *y;
//! #         }
//! #     }
//! # }
//! # #[cfg(target_arch = "x86_64")]
//! pub fn add_assign(a: &mut [f32], b: &[f32]) {
//!     if is_x86_feature_detected!("avx2") {
//!         kernel_avx2::add_assign(a, b) // sound: this CPU has AVX2
//!     } else {
//!         kernel_sse2::add_assign(a, b) // every x86-64 CPU has SSE2
//!     }
//! }
//! # fn main() {}
//! ```
//!
//! # Edition 2024
//!
//! `cargo new` makes edition 2024 crates. lunvek works there as in 2021, with
//! these differences:
//!
//! - A rewritten body needs `unsafe` blocks as in edition 2021 (see
//!   [unsafe operations in the body](#unsafe-operations-in-the-body)); an
//!   `unsafe fn` passed through follows the edition's own rule, which warns
//!   on an unsafe operation outside a block in 2024 and not in 2021.
//! - A method returning `impl Trait` captures every lifetime in scope, so the
//!   `+ '_` that edition 2021 needs (see [known limits](#known-limits)) can go.
//! - lunvek-expand reads and formats files as edition 2021 unless told
//!   otherwise: pass `--edition 2024`.
//!
//! # Examples
//!
//! The repository's examples each teach one thing, check their results and
//! print one short line (or a table):
//!
//! | Command | Shows |
//! |---|---|
//! | `cargo run --release --example free_function` | a free function, and the runtime check that makes calling it sound |
//! | `cargo run --release --example generic_impl` | an impl block with generic parameters, methods with `self` and generic methods |
//! | `cargo run --release --example trait_impl` | a trait impl (`Add`, `Mul`) made sound by a type that only exists on CPUs with the feature |
//! | `cargo run --release --example dot_product` | a specialised module with generated runtime dispatch (SSE2, AVX2+FMA, AVX-512), each copy timed against the same kernel compiled without added features |
//! | `cargo run --release --example dispatched_methods` | an `Add` impl and inherent methods of outside types, dispatched from a specialised module, and which copy ran |
//! | `cargo run --release --example byte_search` | a specialised module with `for_target_feature` items and intrinsics |
//!
//! # Porting `#[target_feature]` code
//!
//! Code written for the compiler's attribute alone declares its kernels
//! `#[target_feature(enable = "...")] unsafe fn` and reaches them through
//! `unsafe` blocks after a runtime check. Port it function by function:
//!
//! - **A kernel whose only contract is the features becomes a safe function.**
//!   Replace `#[target_feature(enable = "avx2")] unsafe fn` with
//!   `#[unsafe_target_feature("avx2")] fn`; its callers drop their `unsafe`
//!   blocks. Unsafe operations inside it (a load through a pointer, an
//!   intrinsic that takes one) need `unsafe` blocks of their own, as in any
//!   safe function. The other intrinsics are `unsafe fn` before Rust 1.87 and
//!   safe in code with their features from 1.87 on, so code that both build
//!   calls them in a block that allows the warning newer compilers give it:
//!
//!   ```
//!   # #[cfg(target_arch = "x86_64")]
//!   # #[lunvek::unsafe_target_feature("avx")]
//!   # fn add(a: std::arch::x86_64::__m256, b: std::arch::x86_64::__m256) -> std::arch::x86_64::__m256 {
//!   #     use std::arch::x86_64::_mm256_add_ps;
//!   #[allow(unused_unsafe)]
//!   let sum = unsafe { _mm256_add_ps(a, b) };
//!   # sum
//!   # }
//!   # fn main() {}
//!   ```
//! - **A function with a contract beyond the features stays an `unsafe fn`:**
//!   raw pointers, lengths or alignment that the caller promises. Put the
//!   attribute on it as it is; lunvek only adds `#[target_feature]`, and the
//!   callers' `unsafe` blocks now vouch for the pointer and the CPU both.
//! - **Helpers** that the kernels call go under the attribute too, or into one
//!   annotated module with the kernels, so they are compiled with the
//!   features. A small plain helper marked `#[inline(always)]` is compiled
//!   with the features of each kernel it is inlined into (as
//!   `examples/dot_product.rs` does).
//! - **Methods:** annotate the impl block, not the method (a method with
//!   `self` cannot carry the attribute itself). Trait methods that the trait
//!   declares safe (`Add::add`, `Iterator::next`) can now have features.
//! - **One copy per feature set** (`sum_sse2`, `sum_avx2`) becomes one module
//!   under `#[unsafe_target_feature_specialize("sse2", "avx2")]`, with
//!   `#[for_target_feature]` on the parts that differ.
//! - **The runtime check stays, and lunvek can write it.** With no `unsafe`
//!   block at the calls, only the check stands between a caller and a CPU
//!   without the features: end the specialised module's entries with
//!   `dispatch` to get one safe public function per kernel that checks once
//!   and calls the right copy, as in the quick start, or keep the rewritten
//!   functions private behind such a function of your own.
//!
//! ```
//! use lunvek::unsafe_target_feature;
//!
//! // Was `#[target_feature(enable = "avx2")] unsafe fn sum(xs: &[u32]) -> u32`.
//! #[unsafe_target_feature("avx2")]
//! fn sum(xs: &[u32]) -> u32 {
//!     xs.iter().sum()
//! }
//!
//! /// # Safety
//! /// `p` points at `n` readable `u32`s, and the CPU has AVX2.
//! #[unsafe_target_feature("avx2")]
//! unsafe fn sum_raw(p: *const u32, n: usize) -> u32 {
//!     // SAFETY: the caller promises `n` readable elements at `p`.
//!     sum(unsafe { std::slice::from_raw_parts(p, n) })
//! }
//!
//! pub fn total(xs: &[u32]) -> u32 {
//!     #[cfg(target_arch = "x86_64")]
//!     if is_x86_feature_detected!("avx2") {
//!         return sum(xs); // sound: this CPU has AVX2
//!     }
//!     xs.iter().sum()
//! }
//!
//! fn main() {
//!     let xs = [1, 2, 3];
//!     assert_eq!(total(&xs), 6);
//!     #[cfg(target_arch = "x86_64")]
//!     if is_x86_feature_detected!("avx2") {
//!         // SAFETY: `xs` holds three elements, and this CPU has AVX2.
//!         assert_eq!(unsafe { sum_raw(xs.as_ptr(), xs.len()) }, 6);
//!     }
//! }
//! ```
//!
//! # Known limits
//!
//! Each entry says why the rewrite cannot lift it.
//!
//! - **A supertrait's associated types named only in a body.** A method may
//!   name a supertrait's types through `Self` (`Self::Item` in a
//!   `DoubleEndedIterator` impl) in its signature, and then in its body too;
//!   one that names such a type only in its body, as in
//!   `let x: Option<Self::Item> = ...` under a signature that does not, gets
//!   "associated type `Item` not found for `Self`". Write
//!   `<Self as Iterator>::Item` there. Why it stays: the macro sees tokens,
//!   not the trait, so in a body it cannot tell a supertrait's type
//!   `Self::Item` from a constant or an inherent function named through
//!   `Self` (`Self::LANES`, `Self::new()`), and giving every such method the
//!   supertrait form would change what methods that compile today expand to.
//! - **`impl Trait` returned by a method.** In edition 2021 a method returning
//!   `impl Trait` must name the lifetimes it captures, as in
//!   `fn iter(&self) -> impl Iterator<Item = u32> + '_`, because the opaque type
//!   of the local trait's method captures all of them (in edition 2024 every
//!   `impl Trait` does, so there is nothing to add); and `impl Trait` in a
//!   trait method needs Rust 1.75 or later. Why it stays: only a trait's
//!   method can take `self` of the impl's type from inside the function, and
//!   the alternative, an inherent `impl` of the user's type in the function
//!   body, draws the `non_local_definitions` lint on current compilers (an
//!   error under `-D warnings`) and puts the inner method on the type for the
//!   whole crate, where two impls' methods of one name would clash.
//! - **`clippy::assign_op_pattern` in `AddAssign`.** Clippy spares
//!   `*self = *self + rhs` only inside the `AddAssign` impl itself, and a
//!   rewritten body stands in the local impl, so the lint fires there, and
//!   `cargo clippy --fix` would turn the line into `*self += rhs`, a call of the
//!   method itself that never ends. Write the operation out
//!   (`self.x += rhs.x; ...`). Why it stays: the body must leave the user's
//!   impl to get the features, and allowing the lint there would also hide it
//!   where it is right.
//! - **Dispatch and `impl Trait`.** A dispatched function or method returning
//!   `impl Trait` is refused, on its return type ("cannot dispatch: ..."):
//!   each copy returns an opaque type of its own, and no one signature of the
//!   dispatcher names them all. Return a concrete type or a `Box<dyn Trait>`.
//! - **Dispatch needs the module at module level**, not inside a function
//!   body: the dispatcher reaches the copies through `super::`, which from a
//!   module inside a function body names the module around the function,
//!   where the copies are not; no path reaches items in a function body.
//! - **Rust 1.63.** On the oldest supported compiler a rewritten function with
//!   a type parameter that returns `impl Trait + 'a` does not compile (E0309,
//!   the type parameter may not live long enough; write `T: 'a`). Later
//!   compilers accept it. Why it stays: the outer function returns the inner
//!   function's opaque type, which that compiler takes to outlive `'a` only
//!   once every type parameter it captures does, and only a bound in the
//!   user's own signature can say so (on the inner function alone it only
//!   moves the error).
//! - **Modules nested more than 1000 deep** are refused with a message; the
//!   compiler itself overflows its stack before that depth, and the bound
//!   keeps the rewrite's own stack use finite whatever tokens it gets.
//! - **A marker naming a feature that no entry has.** In a module specialised
//!   for `"avx2"`, `#[for_target_feature("avx")]` matches no copy, so the item
//!   is dropped from every copy and the compiler then only says the name is
//!   missing (`` cannot find function `only_avx` in this scope ``). Spell the
//!   marker's features as the entries do. Why it stays: an item no copy keeps
//!   is valid and compiles when nothing uses it, so refusing the marker would
//!   break modules that build today.
//!
//! # Reserved names
//!
//! The generated code adds these names to the user's modules; an item of the
//! user's with one of them clashes with it:
//!
//! | Name | Where | What |
//! |---|---|---|
//! | `_impl_NAME` | inside each rewritten function | the inner function with the target features |
//! | `__LunvekInner__` | inside each rewritten function | the local type (free functions) or local trait (methods) that holds the inner function |
//! | `__arg_N__` | parameters of rewritten and dispatched functions | the name of the `N`th parameter written `_` |
//! | `__dispatch_choice__`, `__dispatch_detect__`, `__dispatch_ladder__`, `__dispatch_disables__`, `__dispatch_none__`, `__DISPATCH_CHOICE__` | the dispatcher module | the cached choice of copy, its detection and the `LUNVEK_DISABLE_FEATURES` override |
//! | `NAME_chosen` | the dispatcher module | the chosen copy of the dispatched function `NAME` as a `fn` pointer (a raw name loses its `r#`; not emitted where the module has a function of that name) |
//! | `__dispatch_call__`, `__dispatch_again__` | inside each dispatched function | the call of a copy the build could inline, and the detection on the first call |
//! | `__CopyMethodsN__` | each copy of a dispatched module | the trait whose implementation holds the copy's methods of the module's `N`th dispatched impl (counted from 0) |
//! | `copyN_NAME__` | methods of `__CopyMethodsN__` | the copy's version of the method `NAME` (a raw name loses its `r#`) |
//!
//! # Supported compilers
//!
//! - **Rust**: 1.63 or later, the `rust-version` in `Cargo.toml` (CI builds and
//!   tests the crate with Debian's rustc 1.63 as well as current stable).
//!   Some uses need more: `impl Trait` returned by a rewritten method needs
//!   1.75, and every feature you name must be stable in your compiler (the
//!   AVX-512 features since 1.89); put copies for newer features behind
//!   `conditional(...)` with a cfg you control. The examples are written for
//!   the current stable compiler (`dot_product` enables `avx512f` on x86-64).
//! - **C++**: a C++20 compiler when the crate is built: GCC 11, Clang 13 or
//!   MSVC 2019 16.11 or later (CI builds with the oldest GCC and Clang and
//!   with Debian's own, GCC 12 and Clang 14). `build.rs` finds
//!   and drives it with the `cc` crate, as every `-sys` crate does, so the
//!   usual variables pick it (below). The core is built at a level of its
//!   own, also in debug builds: `-O0` with Clang, and with GCC when cargo
//!   grants 4 jobs or fewer; `-Og` with GCC and more jobs; `/O1` with MSVC.
//!   Nothing C++ is needed at run time: the macro runs inside the compiler.
//! - **`cc` on Rust 1.63**: `Cargo.lock` pins `cc` 1.4.0, the newest that
//!   declares Rust 1.63 (CI builds it with Debian's rustc 1.63 too), and the
//!   repository's cargo configuration keeps `cargo update` to such versions.
//!   A crate of yours that resolves `cc` anew with a cargo older than 1.84
//!   gets the newest, which may need a newer Rust:
//!   `cargo update -p cc --precise 1.4.0` then.
//!
//! ## Supported hosts
//!
//! What CI proves on its Linux machine, for each host a proc-macro is built on:
//!
//! | host (target) | compiler by default | what CI proves |
//! |---|---|---|
//! | Linux, x86-64 (`x86_64-unknown-linux-gnu`) | `c++`, then `g++`, `clang++`; libstdc++ | built and tested: GCC 11 and 12, Clang 13 and 14 with warnings as errors, `CXX="ccache g++"`; Rust stable and nightly, and 1.63 offline with Debian's `cc` 1.0.73 |
//! | Linux with Clang and libc++ | `CXX=clang++ CXXFLAGS=-stdlib=libc++ CXXSTDLIB=c++` | built and tested (standing in for macOS) |
//! | macOS (`aarch64-apple-darwin`, `x86_64-apple-darwin`), iOS | `c++` (Apple Clang); libc++ | expected, untested: Clang with libc++ is what runs there |
//! | Windows, MSVC (`x86_64-pc-windows-msvc`) | `cl.exe` of Visual Studio, or `clang-cl`; `lib.exe` | command lines checked: the build script, run with cargo's environment for that target, gives `cl.exe` and `clang-cl` (named by `CXX`, `HOST_CXX` or `CXX_<target>`) MSVC's options with ours (`/std:c++20`, `/EHsc`, `/utf-8`, `-O1`, `-DNDEBUG`) and archives with `lib.exe`; the core itself is not compiled with MSVC here, so that is expected but untested |
//! | Windows, MinGW (`x86_64-pc-windows-gnu`) | `x86_64-w64-mingw32-g++` when cross compiling, else `g++`; libstdc++ | compiled only: every core source with Debian's MinGW-w64 GCC 12 and warnings as errors, and the build script's archive of Windows objects; not linked or run |
//! | FreeBSD, OpenBSD, other Linux architectures, cross builds | `cc`'s choice for the target (such as `aarch64-linux-gnu-g++`); libc++ on the BSDs | expected, untested |
//!
//! The variables that pick the compiler and its flags are the `cc` crate's, as
//! for any crate that compiles C or C++:
//!
//! | variable | what it does |
//! |---|---|
//! | `CXX` | the C++ compiler, with any wrapper and leading arguments (`CXX="ccache g++"`) |
//! | `CXX_<target>` | the same for one target only, written `CXX_x86_64_pc_windows_msvc` or `CXX_x86_64-pc-windows-msvc`; it wins over the others |
//! | `HOST_CXX`, `TARGET_CXX` | the same for native builds, or for cross builds; they win over `CXX` |
//! | `CXXFLAGS` (and `CXXFLAGS_<target>`, `HOST_CXXFLAGS`, `TARGET_CXXFLAGS`) | flags added after ours, so they can override them |
//! | `CXXSTDLIB` (and its `_<target>` and `HOST_`/`TARGET_` forms) | the C++ library to link: `stdc++`, `c++`, or empty for none; the default is the target's (libc++ on Apple and the BSDs, none on MSVC, libstdc++ elsewhere) |
//! | `AR` (and its forms) | the archiver |
//!
//! Without any compiler, the build stops with what it tried and these names.
//!
//! These are the hosts of the macro. `lunvek-expand`, a tool of the
//! repository that shows what the attributes expand to, has hosts of its own
//! (its README says which).
//!
//! # How the crate is built
//!
//! The macros are implemented by a C++20 core that `build.rs` compiles; this
//! crate is their registration table and the adapter that carries tokens to
//! the core. It has no run-time dependencies, and `cc` is its one
//! build-dependency. A crate with very many rewritten functions may expand a
//! little faster with its proc macros optimised, which cargo does not do by
//! default (within the noise at 20,000 functions; the repository's
//! `bench/README.md` has the figures):
//!
//! ```toml
//! [profile.dev.build-override]
//! opt-level = 3
//! [profile.release.build-override]
//! opt-level = 3
//! ```

extern crate proc_macro;

mod host;

use host::MacroId;
use proc_macro::TokenStream;

/// Compiles a function, the methods of an impl block, or everything in a
/// module with extra target features, behind safe signatures.
///
/// The argument is one string literal: a feature, or several separated by
/// commas (`"avx2,fma"`; `"avx2, fma"` is the same list, spaces around a name
/// being no part of it, and an empty name is an error). The names go into
/// `#[target_feature(enable = ...)]`, so the compiler checks them.
///
/// The attribute takes a function with a body, an impl block or an inline
/// module; on a function without a body or on any other item, a trait
/// definition among them, it is refused. On a default method inside a trait
/// definition, a method with a receiver is refused (with the "put the
/// attribute on the outer `impl`" message, though there is none) and one
/// without is rewritten as a free function. An associated function
/// annotated on its own, outside an annotated impl block, is likewise
/// rewritten as a free function, so it cannot use `Self` (there `Self` names
/// the rewrite's own local type): annotate the impl block.
///
/// **Safety contract**: each rewritten function is safe to call in the type
/// system, but calling it on a CPU without the features is undefined
/// behaviour. Call it only after a runtime check such as
/// `is_x86_feature_detected!`, from code compiled with the same features, or
/// in a program compiled for such CPUs: see
/// [the safety contract](crate#the-safety-contract).
///
/// # On a function
///
/// ```
/// use lunvek::unsafe_target_feature;
///
/// #[unsafe_target_feature("avx2")]
/// #[inline]
/// pub fn count_below<T: PartialOrd + Copy>(xs: &[T], limit: T, _: bool) -> usize {
///     xs.iter().filter(|&&x| x < limit).count()
/// }
///
/// fn main() {
///     let xs: Vec<u32> = (0..1000).collect();
///     #[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
///     if is_x86_feature_detected!("avx2") {
///         // Sound: this CPU has AVX2.
///         assert_eq!(count_below(&xs, 10, true), 10);
///     }
/// }
/// ```
///
/// `count_below` expands to
///
/// ```
/// #[inline(always)]
/// pub fn count_below<T: PartialOrd + Copy>(xs: &[T], limit: T, __arg_2__: bool) -> usize {
///     struct __LunvekInner__;
///     impl __LunvekInner__ {
///         #[doc = "# Safety\n\nThe CPU has the features the caller promised.\n\n# Panics\n\n# Errors\n\nAs the outer function."]
///         #[target_feature(enable = "avx2")]
///         #[inline]
///         #[forbid(unsafe_op_in_unsafe_fn)]
///         unsafe fn _impl_count_below<T: PartialOrd + Copy>(xs: &[T], limit: T, _: bool) -> usize {
///             xs.iter().filter(|&&x| x < limit).count()
///         }
///     }
///     return unsafe { __LunvekInner__::_impl_count_below::<T>(xs, limit, __arg_2__) };
/// }
/// ```
///
/// The body is untouched and sees the parameters exactly as written (`mut x`,
/// `_`); generic parameters and where clauses are forwarded, lifetimes first,
/// defaults dropped; a parameter written `_` gets a name of its own in the
/// outer function. The inner function is an associated function of a local
/// type, which no path in the body reaches unqualified: every name in the
/// body, those its macro calls expand to included, means what it means
/// without the attribute, so a function of yours called `_impl_count_below`
/// is still the one the body calls by that name. A raw name loses its `r#`
/// in the generated names (`fn r#type` has the inner function `_impl_type`).
///
/// # On an impl block
///
/// Every associated function is rewritten; constants, types and macro calls
/// stay as they are. The inner function becomes the one method of a local
/// trait implemented for the impl's type, so it can take `self` and use the
/// impl's generic parameters:
///
/// ```
/// use lunvek::unsafe_target_feature;
///
/// pub struct Pixels<T> {
///     data: Vec<T>,
/// }
///
/// #[unsafe_target_feature("avx2")]
/// impl<T: Copy + Into<u32>> Pixels<T> {
///     pub fn brightness(&self) -> u32 {
///         self.data.iter().map(|&p| p.into()).sum()
///     }
/// }
///
/// fn main() {
///     let pixels = Pixels { data: vec![1u8, 2, 3] };
///     #[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
///     if is_x86_feature_detected!("avx2") {
///         assert_eq!(pixels.brightness(), 6);
///     }
/// }
/// ```
///
/// expands to
///
/// ```
/// pub struct Pixels<T> {
///     data: Vec<T>,
/// }
/// impl<T: Copy + Into<u32>> Pixels<T> {
///     #[inline(always)]
///     pub fn brightness(&self) -> u32 {
///         trait __LunvekInner__<T: Copy + Into<u32>> {
///             unsafe fn _impl_brightness(&self) -> u32;
///         }
///         impl<T: Copy + Into<u32>> __LunvekInner__<T> for Pixels<T> {
///             #[doc = "# Safety\n\nThe CPU has the features the caller promised.\n\n# Panics\n\n# Errors\n\nAs the outer function."]
///             #[target_feature(enable = "avx2")]
///             #[forbid(unsafe_op_in_unsafe_fn)]
///             unsafe fn _impl_brightness(&self) -> u32 {
///                 self.data.iter().map(|&p| p.into()).sum()
///             }
///         }
///         return unsafe { <Self as __LunvekInner__<T>>::_impl_brightness(self) };
///     }
/// }
/// ```
///
/// Trait impls work the same way (`impl core::ops::Add for Rgb`), which is how
/// a trait method that the trait declares safe gets target features: see
/// `examples/trait_impl.rs`. A method that names the impl's associated types
/// through `Self`, as in `fn add(self, o: Self) -> Self::Output` or
/// `fn next(&mut self) -> Option<Self::Item>`, gets a local trait that
/// declares them and a local impl that defines them as the impl block does.
/// One whose signature names a supertrait's type, as `Self::Item` in
/// `fn next_back(&mut self) -> Option<Self::Item>` of a `DoubleEndedIterator`
/// impl or `Self::Output` in `IndexMut::index_mut`, gets a local trait with the
/// implemented trait as its supertrait, through which `Self` reaches every type
/// of the trait and of its supertraits.
///
/// A trait named by a path (`impl fmt::Write for Buf`, `impl m::Kernel<u8> for
/// X`) is imported into each rewritten method (`use fmt::Write as _;`), since
/// the body no longer stands in the impl that puts the trait in scope: its
/// provided methods (`self.write_fmt(...)`) and its constants (`Self::K`) are
/// reached as without the attribute. In an impl without generic parameters, a
/// constant read through `Self` in a signature, as in
/// `fn zeros(&self) -> [u8; Self::N]`, is named through the type in the local
/// trait's declaration (`[u8; <Arr>::N]`); a generic impl keeps the compiler's
/// rule that a generic `Self` cannot stand in an array length.
///
/// # On a module
///
/// Every function, impl block and nested module inside the module is
/// rewritten; every other item (structs, constants, `use`, traits, ...) is left
/// as it is.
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
///     if is_x86_feature_detected!("avx2") && is_x86_feature_detected!("fma") {
///         let mut acc = fast::Acc(0.0);
///         acc.add_products(&[1.0, 2.0], &[3.0, 4.0]);
///         assert_eq!(fast::square(acc.0), 121.0);
///     }
/// }
/// ```
///
/// Annotated modules may nest, and the attribute may be imported under another
/// name (`use lunvek::unsafe_target_feature as tf;`, then `#[tf("avx2")]` on a
/// module inside one annotated with `"sse2"`): each function is still wrapped
/// once, its inner function carrying every list, here
/// `#[target_feature(enable = "sse2")] #[target_feature(enable = "avx2")]`.
/// The outer module's rewrite marks what it emits with
/// `#[cfg_attr(any(), __lunvek_rewritten__)]`, which the compiler drops
/// unread, and the inner one adds its features to a marked function. Items that
/// a `macro_rules!` macro hands on as `$item` are rewritten like the others.
///
/// **What the macro cannot see.** An attribute macro receives the module's
/// tokens before the macros inside it expand, so the functions that a macro
/// invocation in the module produces (`my_kernels!();`) are not rewritten: they
/// come out as the macro writes them, without the features and without a
/// word. Write the attribute where the function is produced, in the macro's own
/// expansion (`#[lunvek::unsafe_target_feature("avx2")] fn $name(...) { ... }`),
/// or invoke the macro in a module of its own that carries the attribute from
/// the macro's expansion; items passed *into* the macro and written back as
/// `$item` inside the annotated module are seen and rewritten.
///
/// # On an `unsafe fn`
///
/// A function that is already `unsafe` is not wrapped: it only gains the
/// attribute, and its callers uphold the features as part of its contract. Its
/// body stays as written, so its unsafe operations take `unsafe` blocks as in
/// any `unsafe fn` (edition 2024 warns without them).
///
/// ```
/// use lunvek::unsafe_target_feature;
///
/// /// # Safety
/// /// `p` points at a readable byte, and the CPU has AVX2.
/// #[unsafe_target_feature("avx2")]
/// pub unsafe fn load(p: *const u8) -> u8 {
///     // SAFETY: the caller promises a readable byte at `p`.
///     unsafe { *p }
/// }
/// ```
///
/// expands to
///
/// ```
/// #[target_feature(enable = "avx2")]
/// /// # Safety
/// /// `p` points at a readable byte, and the CPU has AVX2.
/// pub unsafe fn load(p: *const u8) -> u8 {
///     // SAFETY: the caller promises a readable byte at `p`.
///     unsafe { *p }
/// }
/// ```
///
/// An `#[inline(always)]` on it is written `#[inline]`, in its place, since
/// stable compilers refuse `#[inline(always)]` beside `#[target_feature]`; so
/// the small `#[inline(always)] unsafe fn` helpers that SIMD kernels keep
/// beside them can stay in an annotated module or impl block:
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
///     if is_x86_feature_detected!("avx2") {
///         // Sound: the pointer is valid and this CPU has AVX2.
///         assert_eq!(unsafe { first_byte(b"x".as_ptr()) }, b'x');
///     }
/// }
/// ```
///
/// # Attributes on rewritten functions
///
/// Each attribute goes where it means what it says: what callers see on the
/// outer function, how the body's code is generated on the inner one.
///
/// | Attribute on the function | Where it goes |
/// |---|---|
/// | `/// doc comments`, `#[doc = "..."]`, `#[doc(...)]` (`hidden`, `alias`, ...) | the outer function |
/// | `#[allow]`, `#[warn]`, `#[deny]`, `#[forbid]`, `#[expect]` (where the compiler has it) | the outer function; the inner one stands in its body, so the levels reach the body |
/// | `#[must_use]`, `#[deprecated(...)]` | the outer function: the lints fire where it is called |
/// | `#[cfg(...)]`, `#[rustfmt::skip]` | the outer function, in order |
/// | `#[test]` | kept; the test always exists and checks the CPU when it runs. On a CPU with every feature it runs the body; on one without, it prints "test `NAME` skipped: this CPU lacks avx2, fma" (shown with `cargo test -- --nocapture`) and returns as passed (`Ok(())` for a test returning a `Result`). The attribute must come before `#[test]`: a `#[test]` written above it has already made the test, which the attribute never sees, so that test runs without the check |
/// | `#[should_panic]`, `#[should_panic(expected = "...")]`, `#[ignore]` | kept on the test, and behave as on a plain test. On a CPU without the features a `should_panic` test cannot run its body, so it fails ("test did not panic as expected"), and its output says which features the CPU lacks |
/// | `#[inline]`, `#[inline(always)]` | dropped from the outer function, which is always `#[inline(always)]` (`#[inline]` for an `async fn`, whose outer function only builds the future); the inner function gets `#[inline]` |
/// | `#[inline(never)]` | the inner function: callers call it, not the body inlined |
/// | `#[cold]` | the inner function: the outer one is inlined into every caller, so the call a caller is left with is the inner function's, which the attribute marks unlikely |
/// | `#[target_feature(enable = "...")]` | the inner function, adding to the attribute's features |
/// | `#[track_caller]` | both functions, so that a panic in the body reports the caller's line |
/// | `#[no_mangle]`, `#[export_name = "..."]` (also in `unsafe(...)`) | the outer function, the exported symbol, which then has no `#[inline(always)]` |
/// | `#[cfg_attr(predicate, ...)]` | looked through: each attribute it lists goes where it would go, under the predicate (the compiler expands `cfg_attr` on the annotated item itself, but hands those of the functions inside an annotated impl block or module over as written) |
/// | anything else | refused |
///
/// An attribute the compiler rejects on a plain function stays an error: it
/// stands where it goes, and the compiler reports it there (`#[expect]` on
/// Rust 1.63, say).
///
/// Parameters may be any pattern (the inner function binds it as written, the
/// outer one by a name of its position, `__arg_N__`) and carry the attributes
/// the compiler allows there: `#[cfg(...)]` and `#[cfg_attr(...)]` go with the
/// parameter into both functions and the call, lint levels stay on the
/// pattern. A method's receiver may name its type (`self: Box<Self>`,
/// `self: Rc<Self>`, `self: Arc<Self>`, `self: Pin<&mut Self>`,
/// `self: &Self`). An `extern "C" fn` keeps its ABI on the outer function; the
/// inner one is a Rust function. An `async fn` is rewritten where the compiler
/// compiles the future's body with the features, Rust 1.86 and later; older
/// compilers refuse it, saying so.
///
/// ```
/// use lunvek::unsafe_target_feature;
///
/// #[unsafe_target_feature("avx2")]
/// #[inline(never)] // on the inner function
/// #[must_use] // on the outer function
/// pub fn sum_pair((a, b): (u32, u32)) -> u32 {
///     a + b
/// }
///
/// fn main() {
///     #[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
///     if is_x86_feature_detected!("avx2") {
///         assert_eq!(sum_pair((1, 2)), 3);
///     }
/// }
/// ```
///
/// Attributes on an impl block or a module carrying the attribute are never
/// looked at.
///
/// # Refusals and what to do
///
/// Everything the rewrite cannot handle is a compile error over the construct
/// (the `const`, the attribute, the receiver, the `...`), whose message starts
/// "unsupported by #[unsafe_target_feature(...)]" and goes on, after a `: `,
/// with why and what to do, on one line:
///
/// | Refused | The message goes on |
/// |---|---|
/// | `const fn` | "`const fn` cannot carry target features; leave it outside the annotated item" |
/// | a variadic function | "a C-variadic function cannot hand its `...` on to an inner function; write it as an `unsafe extern "C" fn`, which gets the features as it stands" |
/// | `async fn` before Rust 1.86 | why, and to call a rewritten function that is not `async` from it |
/// | an attribute the rewrite does not know (`#[naked]`) | "the rewrite does not know whether `naked` belongs on the safe function or on the inner one with the features; make the function an `unsafe fn`, which keeps its attributes as written, or leave it outside the annotated item" |
/// | a known attribute in a form the compiler does not take (`#[must_use(x)]`, `#[inline(always, never)]`) | "`must_use` is not written in a form the compiler takes; write it as `#[must_use]` or `#[must_use = "..."]`" |
/// | `for_target_feature` outside a specialised module | "`for_target_feature` marks items of a module under `#[unsafe_target_feature_specialize(...)]`; remove it, or specialise the module" |
/// | an attribute on a parameter other than `#[cfg]`, `#[cfg_attr]` and the lint levels | "the compiler takes only `cfg` and lint attributes on a parameter; remove this one" |
/// | `unsafe impl`, `default impl`, a `default fn` | that it is not rewritten, and to move the functions that need the features into a plain impl block |
/// | the attribute on a struct, enum, trait, constant, `use`, ... | "a struct holds no function to rewrite; put the attribute on the functions, impl blocks or modules that need the features" |
/// | the attribute on a function without a body (`fn f();`) | "the rewrite reads only functions with a body, impl blocks and modules; ..." |
/// | inside a specialised module, an item the parser keeps as bare tokens, such as `fn f();` (the whole copy is refused) | "the copies cannot tell whether this item is theirs, as the rewrite does not read its form; move it out of the module" |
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
/// A method with `self` that carries the attribute itself gets
/// "unsupported by #[unsafe_target_feature(...)]; put the attribute on the
/// outer \`impl\`: a `self` parameter makes this a method, which the rewrite
/// wraps only from its impl block". Only the impl block knows the type of
/// `self`: put the attribute on the impl block (move the method into an impl
/// block of its own if the others should stay as they are). A default method
/// with `self` in a trait definition gets the same refusal with no impl block
/// around it to annotate: override the method in annotated impl blocks
/// instead.
///
/// ```compile_fail
/// struct S;
/// impl S {
///     #[lunvek::unsafe_target_feature("avx2")]
///     fn f(&self) {} // put the attribute on the outer `impl`
/// }
/// ```
///
/// A refused item still goes out beside its error, unrewritten, wherever it
/// compiles as written: a `const fn`, an `async fn` on an older compiler, an
/// `unsafe impl`, a struct under the attribute, and a function with a refused
/// attribute (less that attribute). Its uses elsewhere then resolve, and the
/// build reports the refusal alone, not an unresolved name at every call. What
/// would not compile on its own (a receiver outside an impl block, a `...`, a
/// refused parameter attribute, `fn f();`) is left out. Inside an impl block or
/// a module, a refused function's error stands where the function stood and
/// everything else is still rewritten, so one build reports every refused
/// function.
///
/// Inside an annotated module, an item that does not parse yet (a half-typed
/// signature, as an editor shows it while the user types) stands as its parse
/// error, and the module's other items are still rewritten, so the editor keeps
/// their types and completions (`scripts/check-editor-types` in the repository
/// checks it with rust-analyzer).
///
/// Mistakes in the arguments are parse errors that write the argument as it
/// should be, and the item goes out as written beside them:
/// `#[unsafe_target_feature(avx2)]` gives "expected string literal: the
/// features go in one string, separated by commas; write
/// `#[unsafe_target_feature("avx2")]`", and
/// `#[unsafe_target_feature("avx2", "fma")]` "unexpected token: ... write
/// `#[unsafe_target_feature("avx2,fma")]`". An attribute without its argument,
/// `#[unsafe_target_feature]`, is a parse error too.
///
/// ```compile_fail
/// #[lunvek::unsafe_target_feature("avx2", "fma")] // unexpected token
/// fn f() {}
/// ```
///
/// See also the crate's [known limits](crate#known-limits) and
/// [reserved names](crate#reserved-names).
#[proc_macro_attribute]
pub fn unsafe_target_feature(args: TokenStream, item: TokenStream) -> TokenStream {
    host::call(MacroId::UnsafeTargetFeature, args, item)
}

/// Replaces a module by one copy per entry, each compiled with that entry's
/// target features, and with `dispatch` by a safe entry point that calls the
/// best copy the CPU runs.
///
/// # Entries
///
/// On a module, with a comma-separated list of entries:
///
/// - a plain entry, `"avx2"` or `"avx2,fma"`, makes one copy rewritten for
///   those features, as [`unsafe_target_feature`](macro@unsafe_target_feature)
///   rewrites a module;
/// - `conditional("avx512f", <cfg predicate>)` makes a copy that exists only
///   where the predicate holds (it gets `#[cfg(<predicate>)]`), for features
///   that need a newer compiler or a cargo feature;
/// - `""` on its own is [the fallback entry](#the-fallback-entry), a copy with
///   no feature;
/// - `"x86-64-v2"`, `"x86-64-v3"` and `"x86-64-v4"` stand for
///   [the x86-64 levels](#x86-64-levels);
/// - `dispatch`, last, asks for [generated dispatch](#generated-dispatch).
///
/// Each copy is named after the module and the entry's features joined by `_`:
/// `simd` with `"avx2,fma"` becomes `simd_avx2_fma`, and a `.` or `-` in a
/// name becomes `_` (`"sse4.1"` gives `simd_sse4_1`). The module itself is not
/// emitted (with `dispatch`, the dispatcher takes its place). Two entries whose
/// copies would share a name (`"sse4.1"` and `"sse4_1"` both give
/// `simd_sse4_1`) are an error on the second one's literal.
///
/// A feature list is read the same way everywhere (entries, markers, the
/// attribute itself): names separated by commas, spaces around a name ignored
/// (`"avx2, fma"` is `"avx2,fma"`); an empty name (`"avx2,,fma"`, `",avx2"`)
/// is an error on the literal. Whether the target knows a name is the
/// compiler's to say, with its own error on the literal.
///
/// The same safety contract holds: a copy's functions are safe to call only
/// on a CPU that has its features
/// ([the safety contract](crate#the-safety-contract)).
///
/// # The `for_target_feature` marker
///
/// Inside the module, an item marked `#[for_target_feature("avx2")]` stays only
/// in the copies whose features include `avx2`, and loses the marker there. One
/// marker can name several copies: `#[for_target_feature("sse2", "ssse3")]`
/// keeps the item in each copy that has `sse2` or `ssse3`, so an item shared by
/// some of the copies is written once. A literal listing several features,
/// `#[for_target_feature("avx2,fma")]`, needs them all. An item with several
/// markers stays only where all of them match. This is how the copies differ:
/// a constant, a type or a helper written once per feature. A `use` that only
/// some copies need, such as `use std::arch::x86_64::*;` beside a scalar
/// fallback, draws `unused_imports` in the others, on your line: mark it for
/// the copies that use it (`#[for_target_feature("sse2", "avx2")]`).
///
/// ```
/// use lunvek::unsafe_target_feature_specialize;
///
/// #[unsafe_target_feature_specialize("sse2", "avx2", conditional("avx512f", target_arch = "x86_64"))]
/// mod simd {
///     #[for_target_feature("sse2")]
///     pub const LANES: usize = 4;
///     #[for_target_feature("avx2")]
///     pub const LANES: usize = 8;
///     #[for_target_feature("avx512f")]
///     pub const LANES: usize = 16;
///
///     pub fn lanes() -> usize {
///         LANES
///     }
/// }
/// ```
///
/// expands to
///
/// ```
/// mod simd_sse2 {
///     pub const LANES: usize = 4;
///     #[inline(always)]
///     pub fn lanes() -> usize {
///         struct __LunvekInner__;
///         impl __LunvekInner__ {
///             #[doc = "# Safety\n\nThe CPU has the features the caller promised.\n\n# Panics\n\n# Errors\n\nAs the outer function."]
///             #[target_feature(enable = "sse2")]
///             #[forbid(unsafe_op_in_unsafe_fn)]
///             unsafe fn _impl_lanes() -> usize {
///                 LANES
///             }
///         }
///         return unsafe { __LunvekInner__::_impl_lanes() };
///     }
/// }
/// mod simd_avx2 {
///     pub const LANES: usize = 8;
///     #[inline(always)]
///     pub fn lanes() -> usize {
///         struct __LunvekInner__;
///         impl __LunvekInner__ {
///             #[doc = "# Safety\n\nThe CPU has the features the caller promised.\n\n# Panics\n\n# Errors\n\nAs the outer function."]
///             #[target_feature(enable = "avx2")]
///             #[forbid(unsafe_op_in_unsafe_fn)]
///             unsafe fn _impl_lanes() -> usize {
///                 LANES
///             }
///         }
///         return unsafe { __LunvekInner__::_impl_lanes() };
///     }
/// }
/// #[cfg(target_arch = "x86_64")]
/// mod simd_avx512f {
///     pub const LANES: usize = 16;
///     #[inline(always)]
///     pub fn lanes() -> usize {
///         struct __LunvekInner__;
///         impl __LunvekInner__ {
///             #[doc = "# Safety\n\nThe CPU has the features the caller promised.\n\n# Panics\n\n# Errors\n\nAs the outer function."]
///             #[target_feature(enable = "avx512f")]
///             #[forbid(unsafe_op_in_unsafe_fn)]
///             unsafe fn _impl_lanes() -> usize {
///                 LANES
///             }
///         }
///         return unsafe { __LunvekInner__::_impl_lanes() };
///     }
/// }
/// ```
///
/// A cargo feature can be the predicate too (`feature = "avx512"`), once the
/// crate declares it under `[features]` in `Cargo.toml`; an undeclared one
/// draws the warning `unexpected cfg condition value`.
///
/// The marker is not an attribute of its own: it means something only on the
/// items inside a specialised module, those of its nested modules at any
/// depth included (a nested module may carry a marker itself and hold marked
/// items). `examples/byte_search.rs` uses it for SSE2 and AVX2 intrinsics.
///
/// Without `dispatch` the copies keep the module's visibility, and the caller
/// dispatches by hand:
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
/// # Generated dispatch
///
/// A bare `dispatch` as the last entry asks for the safe entry points as well:
///
/// ```
/// #[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
/// #[lunvek::unsafe_target_feature_specialize(
///     "sse2",
///     "avx2,fma",
///     conditional("avx512f", target_arch = "x86_64"),
///     dispatch
/// )]
/// pub mod simd {
///     #[for_target_feature("sse2")]
///     pub const LANES: usize = 4;
///     #[for_target_feature("avx2")]
///     pub const LANES: usize = 8;
///     #[for_target_feature("avx512f")]
///     pub const LANES: usize = 16;
///
///     pub fn lanes() -> usize {
///         LANES
///     }
///
///     pub fn dot(a: &[f32], b: &[f32]) -> f32 {
///         a.iter().zip(b).map(|(x, y)| x * y).sum()
///     }
/// }
///
/// fn main() {
///     #[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
///     println!("{} lanes, {}", simd::lanes(), simd::dot(&[1.0, 2.0], &[3.0, 4.0]));
/// }
/// ```
///
/// Besides the copies `simd_sse2`, `simd_avx2_fma` and `simd_avx512f`, this
/// emits a module with the original name, visibility and attributes,
/// `pub mod simd`. It holds the module's `use` declarations and, for every
/// public function directly in the module, a function with the same name,
/// visibility, generics, where clause, parameters and return type that calls
/// the copy of the **last** entry whose features the running CPU has. List the
/// entries from the most widely available to the best, as above. Roughly
/// (a sketch of the generated code, not compiled: the helpers are the
/// dispatcher's own):
///
/// ```ignore
/// pub mod simd {
///     #[inline]
///     pub fn dot(a: &[f32], b: &[f32]) -> f32 {
///         match self::__dispatch_choice__() {
///             #[cfg(target_arch = "x86_64")]
///             1 => super::simd_avx512f::dot(a, b),
///             2 => super::simd_avx2_fma::dot(a, b),
///             3 => super::simd_sse2::dot(a, b),
///             _ => __dispatch_again__(a, b), // detects, then calls `dot` again
///         }
///     }
///     pub fn dot_chosen() -> fn(&[f32], &[f32]) -> f32 { /* the same choice */ }
///     // `lanes` alike, then the choice, detected once per module and cached.
/// }
/// ```
///
/// A smaller ladder, whose result depends on the CPU:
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
/// **The copies are not public API.** A copy's safe functions are sound only
/// on a CPU with its features, which only the dispatcher checks, so with
/// `dispatch` each copy is at most `pub(crate)`: a `pub mod simd` gives
/// `pub(crate) mod simd_sse2` and so on (a narrower visibility stays). Another
/// crate, even one under `#![forbid(unsafe_code)]`, can then call only the
/// dispatcher: naming `dep::simd_avx2_fma::dot` is error E0603 ("module
/// `simd_avx2_fma` is private"). This hides everything the copies define from
/// other crates, their types, constants, statics and traits included; what
/// other crates see of the module is what the dispatcher holds: the forwarding
/// functions and the module's unmarked `use` declarations (`pub use` ones
/// re-export as usual). Define what callers need (a type a function returns,
/// a constant) outside the module and `use` it there. Within the crate the
/// copies stay reachable, and they carry
/// `#[allow(dead_code, unreachable_pub)]`, since what was public API before
/// may be unused by the crate itself, and the `pub` items you wrote are
/// exported through the dispatcher. Visibility hides no impl: a marked impl
/// for a type from outside the module stays reachable from other crates,
/// unchecked (see [dispatched methods](#dispatched-methods)).
///
/// Besides the forwarding functions, the dispatcher module holds private
/// helpers of its own (see [reserved names](crate#reserved-names)): leave
/// those names to it.
///
/// - **Detection.** A feature counts when the build enables it
///   (`cfg!(target_feature = "...")`) or, failing that, when the standard
///   library's stable macro detects it on the compiler in use. A feature
///   without stable detection on the target counts only when the build enables
///   it. So the dispatcher compiles on every architecture, and under
///   `-C target-cpu=native` (or `-C target-feature=...`) that enables the last
///   entry's features, no run-time check is left: the call goes straight to
///   that copy. What is detected, per architecture:
///
///   | `target_arch` | macro | detected |
///   |---|---|---|
///   | `x86`, `x86_64` | `is_x86_feature_detected!` | every name the macro accepts (`cmpxchg16b`, `movbe`, ... from the compiler that first accepts each); not `lahfsahf`, `xop`, the AMX features |
///   | `aarch64` | `std::arch::is_aarch64_feature_detected!` | every name the macro accepts (`neon`, `sve`, `sve2`, `dotprod`, ...); not `sme` and its kin |
///   | `riscv32`, `riscv64` | `std::arch::is_riscv_feature_detected!` (from 1.78) | `m`, `a`, `c`, `zba`, `zbb`, `zicsr` from 1.78, and what 1.95's macro accepts besides (`zbc`, `zbs`, `zk*`, ...); not `v`, `f`, `d`, which keep build-time selection |
///   | `loongarch64` | `std::arch::is_loongarch_feature_detected!` (from 1.89) | `f`, `d`, `frecipe`, `lasx`, `lbt`, `lsx`, `lvz` |
///   | `s390x` | `std::arch::is_s390x_feature_detected!` (from 1.93) | `vector` and its enhancements, `nnp-assist`, `miscellaneous-extensions-2`/`-3` (the `-3`/`-4` vector and extension names from 1.95) |
///
///   32-bit ARM's macro is not stable: there, and on every other
///   architecture, features count only when the build enables them. The
///   table is in the core, `core/base/feature_table.cpp`: every feature
///   that `rustc --print target-features` lists for those targets on the
///   stable compiler (1.95), with the first version whose `#[target_feature]`
///   and whose detection macro accept it on stable (1.63's and 1.95's
///   measured, the versions between from the release notes), and what the
///   compiler enables with it. The build script passes the compiler's version
///   to the core, so a name is detected only on compilers whose macro knows it
///   (1.63 builds every dispatcher, detecting less). `scripts/feature-table`
///   prints the rows again from the installed compilers.
/// - **Cost.** The first call detects the features of every entry and stores
///   the choice; every later call is a relaxed atomic load, a compare and a
///   jump to the copy when the CPU gets the last entry (each earlier entry
///   costs one compare more, as in a dispatch written by hand that tests its
///   best copy first). The detection is a cold function of its own, which the
///   dispatcher reaches by a jump, so its callers save no registers for it,
///   and no copy's body is inlined into the dispatcher: a copy whose features
///   the build enables anyway (`"sse2"` on x86-64, the fallback `""`), which
///   the compiler would otherwise inline into every caller whichever copy the
///   CPU gets, is called through a function of its own that is never inlined
///   (`__dispatch_call__`). Counted by callgrind
///   (`python3 bench/dispatch/count.py` in the repository), a dispatched call
///   of a tiny function costs as many instructions as the usual hand-written
///   dispatch, an index found once and matched at every call (the
///   repository's `bench/README.md` has the figures). With the best entry's
///   features enabled at build time, the call is a direct call of that copy,
///   inlined as such.
/// - **`NAME_chosen`: the copy as a `fn` pointer.** For code that picks its
///   kernel once, per object or per buffer, rather than at every call, each
///   dispatched function `NAME` gets a safe function `NAME_chosen` beside it,
///   with `NAME`'s visibility, generics and where clause, that returns the
///   copy the dispatcher calls as a `fn` pointer (`unsafe fn` for an
///   `unsafe fn`, with its ABI):
///
///   ```
///   # #[cfg(target_arch = "x86_64")]
///   # #[lunvek::unsafe_target_feature_specialize("sse2", "avx2", dispatch)]
///   # pub mod simd {
///   #     pub fn dot(a: &[f32], b: &[f32]) -> f32 {
///   #         a.iter().zip(b).map(|(x, y)| x * y).sum()
///   #     }
///   # }
///   # fn main() {
///   # #[cfg(target_arch = "x86_64")] {
///   # let (a, b) = ([1.0, 2.0], [3.0, 4.0]);
///   struct Scaler { kernel: fn(&[f32], &[f32]) -> f32 }
///   let scaler = Scaler { kernel: simd::dot_chosen() };
///   let d = (scaler.kernel)(&a, &b); // no check at the call
///   # assert_eq!(d, 11.0);
///   # }
///   # }
///   ```
///
///   It detects as the dispatcher does (and panics as it does when no copy
///   fits). A call through the pointer costs what a call through any stored
///   pointer costs, fewer instructions than the dispatcher, but the compiler
///   can never inline it. A named lifetime parameter (`fn first<'a>(xs: &'a
///   [u8]) -> &'a u8`) is one of `first_chosen`'s, so its pointer is for one
///   lifetime; with the lifetimes elided the pointer takes any. There is none
///   for an `async` function or a signature with `impl Trait` (no pointer type
///   can name them), for one with a parameter under `#[cfg]` (rustfmt drops
///   the attribute from a pointer type, so lunvek-expand's output would not
///   compile), nor where the module has a function of that name itself.
/// - **`conditional` entries** have a branch only where their predicate holds,
///   like their copy.
/// - **No copy fits**: when the CPU lacks the features of every entry, or
///   every copy is configured away, the dispatched function panics with
///   ``no copy of `simd` can run on this CPU; its entries: "sse2", ...``; it
///   never calls a copy the CPU cannot run. With the fallback entry `""`
///   (below) it never panics; nor, on x86-64, with `"sse2"` first, which
///   every x86-64 CPU has.
/// - **wasm32 has no run-time detection.** A WebAssembly module cannot ask
///   its engine which proposals it supports, so on wasm32 the dispatcher
///   calls the copy of the last entry whose features the build enables: a
///   `"simd128"` copy only in a build with `-C target-feature=+simd128` (or
///   `RUSTFLAGS` saying so). A build without it calls the fallback copy, and
///   with no fallback entry it has no copy to call and panics, as on a CPU
///   that lacks every entry (on `wasm32-unknown-unknown` the panic is a trap,
///   `unreachable`). The module holds the `simd128` copy's code either way,
///   and an engine validates the whole module before it runs any of it, so
///   only engines with SIMD load it: build the module once per feature set
///   and let the loader choose.
/// - **An `unsafe fn`** gets an `unsafe fn` dispatcher: its contract is the
///   function's own, minus the features. The dispatcher keeps its ABI and
///   `async` (awaiting the copy it picks) but not `const`, since it detects
///   the CPU at run time; a parameter pattern other than an identifier
///   (`(a, b): (u8, u8)`) is named `__arg_N__` there.
/// - **Generic functions** forward their type and const parameters with a
///   turbofish; a `_` parameter, or any other pattern, is named `__arg_N__` as
///   in the copies, a parameter's `#[cfg]` goes with it, and `mut` is dropped
///   from the dispatcher's parameters. An `extern "C" fn` or `async fn`
///   dispatcher keeps its ABI or `async`, as the copies' outer functions do.
/// - **`use` in the module.** The dispatcher holds the module's `use`
///   declarations, for the signatures. One that names an item the module
///   defines (`use self::consts::K;` with `pub mod consts` in the module)
///   reaches it in the first copy whose features the build itself enables
///   (`#[cfg(target_feature = "sse2")] use super::simd_sse2::consts::K;`, or
///   the fallback `""`), and a `pub` one is `pub(crate)` there, as the
///   dispatcher re-exports nothing of a copy beyond the crate; one of an item
///   private to the module, which only the copies can reach, is left out of
///   the dispatcher. What such a `use` brings in is that copy's, with no check
///   in front of it (`pub use self::helpers::wide;` makes `simd::wide` that
///   copy's `wide`, and a type's methods are that copy's too), which is why it
///   only reaches a copy every CPU the build runs on can run: with no such
///   copy (a first entry `"avx2"` in a default build), names through it do not
///   resolve. Make the first entry `""` or one the target always has (`"sse2"`
///   on x86-64) to import from the module that way.
/// - **What is not dispatched.** Private functions (the dispatcher cannot
///   reach a copy's private items), functions marked with
///   `for_target_feature`, `#[test]` functions, functions the copies refuse
///   (they report the refusal), methods of the module's own types (each copy
///   has its own type, so there is no one type to dispatch on: dispatch
///   through a function, or build the type after the check; methods of types
///   from outside the module are dispatched, see below), and the functions of
///   nested modules (call them through a dispatched function of the module
///   itself).
/// - **Refused**: a function whose signature names an item that the module
///   defines, such as `pub fn new() -> Acc` with `struct Acc` in the module:
///   each copy has its own `Acc`, so no one signature fits every copy. The
///   dispatcher holds "cannot dispatch: the signature names `Acc`, which each
///   copy defines for itself" at the function's name in its place; the other
///   functions are still dispatched. Define such types outside the module and
///   `use` them. A function returning `impl Trait` is refused too, on its
///   return type ("cannot dispatch: ..."; see the crate's
///   [known limits](crate#known-limits)).
/// - When the copies themselves are refused (a malformed marker refuses every
///   copy), no dispatcher is emitted: the refusals stand on their own.
/// - `dispatch` is valid only as the last entry (a trailing comma may follow)
///   and only once; anywhere else it gets the usual "expected string literal".
/// - The module must stand at module level, not in a function body: the
///   dispatcher reaches the copies through `super::`.
///
/// # Dispatched methods
///
/// An impl in the module for a type defined outside it, such as
/// `impl super::Samples { ... }` or `impl Add for F32x8` with `F32x8`
/// imported by `use super::F32x8;`, would define the same methods once in
/// every copy. With `dispatch` such an impl is emitted once, in the
/// dispatcher module, and its methods dispatch like the functions: each checks
/// the CPU through the module's one cached choice and calls that copy's
/// version of the method, compiled with the copy's features.
/// `examples/dispatched_methods.rs`:
///
/// ```
/// #[derive(Clone, Copy, Debug, PartialEq)]
/// pub struct F32x8(pub [f32; 8]);
/// pub struct Samples(pub Vec<f32>);
///
/// #[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
/// #[lunvek::unsafe_target_feature_specialize("sse2", "avx2", dispatch)]
/// mod simd {
///     use super::{F32x8, Samples};
///     use std::ops::Add;
///
///     impl Add for F32x8 {
///         type Output = F32x8;
///         fn add(self, rhs: F32x8) -> F32x8 {
///             let mut out = self;
///             for (x, y) in out.0.iter_mut().zip(rhs.0) {
///                 *x += y;
///             }
///             out
///         }
///     }
///
///     impl Samples {
///         pub fn sum(&self) -> f32 {
///             self.0.iter().sum()
///         }
///         pub fn mean(&self) -> f32 {
///             self.sum() / self.0.len() as f32
///         }
///     }
/// }
///
/// fn main() {
///     #[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
///     println!("{:?} {}", F32x8([1.0; 8]) + F32x8([2.0; 8]), Samples(vec![1.0, 3.0]).mean());
/// }
/// ```
///
/// Roughly, each copy holds the methods as its own trait's, under names of its
/// own, and the dispatcher holds the impl as written (a sketch, not compiled:
/// the bodies are elided):
///
/// ```ignore
/// mod simd_avx2 {
///     pub(super) trait __CopyMethods1__ {
///         fn copy1_sum__(&self) -> f32;
///         fn copy1_mean__(&self) -> f32;
///     }
///     impl __CopyMethods1__ for Samples {
///         // `sum` and `mean` rewritten with "avx2"; inside `mean`,
///         // `self.sum()` is `self.copy1_sum__()`, this copy's own.
///     }
///     // `__CopyMethods0__: Sized + Add`, the same for `add`.
/// }
/// mod simd {
///     impl Samples {
///         #[inline]
///         pub fn sum(&self) -> f32 {
///             match self::__dispatch_choice__() {
///                 2 => <Self as super::simd_avx2::__CopyMethods1__>::copy1_sum__(self),
///                 1 => <Self as super::simd_sse2::__CopyMethods1__>::copy1_sum__(self),
///                 _ => self::__dispatch_none__(), // panics
///             }
///         }
///         // `mean` alike.
///     }
///     impl Add for F32x8 {
///         type Output = F32x8;
///         // `add` alike.
///     }
///     // The choice, detected once per module and cached.
/// }
/// ```
///
/// - **Which impls.** One whose header (generics, trait, self type, where
///   clause) names no item the module defines, that carries no
///   `for_target_feature` marker, in a module with two or more entries, or
///   with one entry and `dispatch` (such an impl is reachable from every crate
///   that reaches its type, so even one copy's goes through the check). Impls
///   for the module's own types (`impl From<Acc> for super::Samples` with
///   `struct Acc` in the module, `impl LocalTrait for super::Samples`), marked
///   impls and, without `dispatch`, every impl of a module with one entry are
///   copied as before.
/// - **A marked impl for a type from outside the module is not hidden.** It
///   stays in the copies it names, compiled with their features, and like any
///   impl it is reachable from every crate that reaches its type and trait,
///   with no check in front of it: `#[for_target_feature("avx2")] impl
///   Display for super::Named` runs AVX2 code wherever a `Named` is printed.
///   Keep such an impl's methods callable only after the check (a type that
///   only the check builds, or arguments only AVX2 code makes), or leave the
///   marker off and let the dispatcher hold it.
/// - **Without `dispatch`** such an impl would define its methods once per
///   copy (duplicate definitions, E0592, or conflicting implementations,
///   E0119); instead it gets one error at its header, "this impl would be
///   repeated in every copy of the module, ...; add `dispatch` to the
///   entries, or move the impl out of the module", and no copy holds it.
/// - **Methods.** Receivers `self`, `mut self`, `&self`, `&mut self` (with
///   lifetimes), generic methods (forwarded with a turbofish), the impl's own
///   generics, lifetimes and `where` clauses, `Self` in signatures and
///   bodies, an `unsafe fn` (an `unsafe fn` at the dispatcher too) and private
///   methods all work. Associated constants and types are emitted once, at
///   the dispatcher.
/// - **Calls between the impl's methods** written `self.name(..)` or
///   `Self::name(..)` stay in the copy: the copy calls its own version
///   directly, so it can be inlined (the release build's disassembly shows no
///   dispatcher call in the AVX2 copy of a method that calls `self.sum()`;
///   `tests/dispatch_methods_object_code.rs`). Any other form goes through the
///   dispatcher and its check: a method called on another value
///   (`other.sum()`), an operator (`a + b` inside `add`), or a call through a
///   path (`Samples::sum(self)`). So does every such call in the module's
///   functions and tests: `simd_sse2::lanes_add`, a `#[test]` that checks
///   `F32x8([1.0; 8]) + F32x8([2.0; 8])`, runs the copy the dispatcher picks,
///   not the SSE2 one; test each copy's methods with one run per copy of
///   `LUNVEK_DISABLE_FEATURES`
///   ([below](#running-every-copy-lunvek_disable_features)).
/// - **Refused**, each at the construct, while the rest of the impl is still
///   dispatched: an associated constant or type that names an item the module
///   defines ("cannot dispatch: this item is emitted once, outside the copies,
///   and names `Acc`, ..."); a method whose signature names one (the message
///   of functions); a marked method ("cannot dispatch: a marked method of an
///   impl that every copy holds, ...; put the method in a marked impl of its
///   own"); a method returning `impl Trait` (an opaque type of its own in each
///   copy); an `unsafe impl` or `default impl` (the rewrite does not take
///   one); a macro invocation among the impl's items (the methods it defines
///   cannot be named in the copies). A method the rewrite refuses (a
///   `const fn`, say) is refused once, at the dispatcher, which holds it as
///   written beside the refusal where it compiles so, as
///   [refused items](macro@unsafe_target_feature#refusals-and-what-to-do)
///   do.
///
/// # The fallback entry
///
/// An entry `""` on its own lists no feature: its copy, `<module>_fallback`,
/// is the module as written, plain code with no `#[target_feature]` (markers
/// choose its items as in the other copies, `#[for_target_feature("")]`
/// naming this copy only). Every CPU runs it, so a dispatcher with a fallback
/// never panics: a scalar path for old CPUs is one more entry.
///
/// ```
/// #[cfg(target_arch = "x86_64")]
/// #[lunvek::unsafe_target_feature_specialize("", "avx2", dispatch)]
/// pub mod sum {
///     pub fn total(xs: &[u32]) -> u32 {
///         xs.iter().sum()
///     }
/// }
///
/// fn main() {
///     #[cfg(target_arch = "x86_64")]
///     assert_eq!(sum::total(&[1, 2, 3]), sum_fallback::total(&[1, 2, 3]));
/// }
/// ```
///
/// # x86-64 levels
///
/// `"x86-64-v2"`, `"x86-64-v3"` and `"x86-64-v4"` stand for the x86-64
/// psABI levels' feature lists, in entries, in markers (a level there needs
/// its whole list, as a list of features would) and combined with other
/// features in one entry (`"x86-64-v3,vpclmulqdq"`). The copies are named
/// after the level as written: `simd_x86_64_v3`, `simd_x86_64_v3_vpclmulqdq`.
/// A marker matches a level's copy by the level's list, so in
/// `("", "sse4.1", "x86-64-v3")` an item marked `#[for_target_feature("sse4.1")]`
/// is in the `x86-64-v3` copy too, beside that copy's own marked item of the
/// same name (E0428). No marker names the `"sse4.1"` copy alone: put its
/// items in a nested module marked `#[for_target_feature("sse4.1")]`, which
/// each copy holding it compiles with its features, and import them with a
/// glob marked the same way (`use self::sse41_only::*;`), which the
/// `x86-64-v3` copy's own items shadow (so the glob needs
/// `#[allow(unused_imports)]`; `tests/run-pass/dispatch_levels.rs` does this
/// with a constant).
///
/// | level | features |
/// |---|---|
/// | `x86-64-v2` | cmpxchg16b lahfsahf popcnt sse3 sse4.1 sse4.2 ssse3 |
/// | `x86-64-v3` | v2 and avx avx2 bmi1 bmi2 f16c fma lzcnt movbe xsave |
/// | `x86-64-v4` | v3 and avx512f avx512bw avx512cd avx512dq avx512vl |
///
/// A feature the compiler in use does not accept on stable both in
/// `#[target_feature]` and in `is_x86_feature_detected!` is left out of the
/// level on that compiler (the feature table says which): `lahfsahf` on every
/// stable up to 1.95, and on 1.63 also `cmpxchg16b`, `f16c` and `movbe`. The
/// copy enables the list that is left and the dispatcher checks exactly that
/// list. `"x86-64-v4"` needs the AVX-512 features, stable from 1.89: on older
/// compilers its copy and its dispatch branch are configured away
/// (`#[cfg(any())]`), as a `conditional` entry's are where its predicate
/// fails, and a marker naming it matches no copy (not the `"x86-64-v3"` one,
/// which has every feature of v4 that is left). Over `("sse2", "x86-64-v2", "x86-64-v3", dispatch)` the dispatcher
/// picks `sse2` on `qemu-x86_64 -cpu qemu64`, `x86-64-v2` on `-cpu Nehalem`
/// and `x86-64-v3` on `-cpu Haswell` (`tests/run-pass/dispatch_levels.rs`,
/// which the repository's `scripts/check-cpus` runs on those models).
///
/// # Running every copy: `LUNVEK_DISABLE_FEATURES`
///
/// On the developer's machine only the best copy runs. The environment
/// variable `LUNVEK_DISABLE_FEATURES`, a comma-separated list of features
/// (`LUNVEK_DISABLE_FEATURES=avx2,fma`), removes them from what the CPU
/// reports, so the dispatcher picks the best copy that needs none of them:
///
/// - An entry is ruled out when it needs a removed feature directly
///   (`fma` rules out `"avx2,fma"`) or through what the compiler enables with
///   its features (`avx` rules out `"avx2"`, `sse2` every SSE and AVX entry).
///   The implications are those of `rustc --print cfg -C
///   target-feature=+<feature>` on 1.95, one list per feature in the feature
///   table (x86, AArch64, RISC-V, LoongArch, s390x).
/// - It can only remove: no value makes a copy run on a CPU that lacks its
///   features. Items are trimmed of spaces and compared as written (`AVX2`
///   is no feature); unknown names, empty items, `,,%%` and bytes that are
///   not UTF-8 are ignored, never a panic. Unset or empty, it changes
///   nothing. A level is no feature here either: `x86-64-v3` is ignored, and
///   `avx2` rules out an `"x86-64-v3"` entry.
/// - It is read once per dispatched module, at the module's first run-time
///   choice, and the choice is cached as before: later calls still cost one
///   load and a compare. When the build itself enables the best entry's
///   features, the choice is made at compile time and the variable is not
///   read at all.
/// - When it rules out every entry the CPU could run, the dispatched
///   function panics with the variable and its value:
///   ``no copy of `simd` can run on this CPU with LUNVEK_DISABLE_FEATURES="sse2"; its entries: "sse2", "avx2"``.
///   Such a call makes no choice, so the next call reads the variable again
///   and panics again.
///
/// A crate's own test suite then runs once per copy, one `cargo test` per
/// entry. For `("", "sse4.1", "avx2,fma", dispatch)`:
///
/// ```sh
/// cargo test                                   # the best copy the CPU runs
/// LUNVEK_DISABLE_FEATURES=avx2 cargo test      # the "sse4.1" copy
/// LUNVEK_DISABLE_FEATURES=sse4.1 cargo test    # the fallback copy
/// ```
///
/// `tests/run-pass/dispatch_override.rs` in the repository runs itself this
/// way on every copy of such a ladder. The variable needs the standard
/// library: without it (next) it does not exist.
///
/// # Dispatch without `std`
///
/// A proc macro cannot see whether the crate it expands in has `std`, so the
/// last entry says so:
///
/// - `dispatch` uses `std`: run-time detection and the override above.
/// - `dispatch(no_std)` writes nothing that needs `std` (only `core`): the
///   choice is made at compile time from the build's features, the last
///   entry whose features the build enables (with `-C target-feature=...` or
///   `-C target-cpu=...`), with no run-time detection and no override. A
///   build that enables none of them panics at the call unless an entry needs
///   no feature: `""`, or on x86-64 `"sse2"`. (`cpuid` through `core::arch`
///   could detect on x86 without `std`; it is not used, since nothing here
///   shows it agrees with the standard library on every CPU model.)
/// - `dispatch(std_if(<cfg predicate>))`, such as
///   `dispatch(std_if(feature = "std"))` for a crate with an optional `std`
///   feature (declared under `[features]`, as `std = []`), writes both:
///   run-time detection where the predicate holds, the compile-time choice
///   where it does not. One attribute serves both builds. Where the
///   predicate holds, the crate root must have `std`: with
///   `#![cfg_attr(not(feature = "std"), no_std)]`, as below, or with
///   `#[cfg(feature = "std")] extern crate std;` beside `#![no_std]`; a
///   `#![no_std]` crate without either gets ``cannot find `std` in the crate
///   root`` at the attribute.
///
/// ```
/// // In the crate root: #![cfg_attr(not(feature = "std"), no_std)]
/// #[cfg(target_arch = "x86_64")]
/// #[lunvek::unsafe_target_feature_specialize("", "avx2", dispatch(std_if(feature = "std")))]
/// pub mod simd {
///     pub fn double(x: u32) -> u32 {
///         x * 2
///     }
/// }
///
/// fn main() {
///     #[cfg(target_arch = "x86_64")]
///     assert_eq!(simd::double(2), 4);
/// }
/// ```
///
/// Anything else inside `dispatch(...)` is refused ("expected `no_std` or
/// `std_if`").
///
/// # Errors
///
/// - On anything but a module: "expected `mod`".
/// - A malformed list: "expected string literal", "expected `,`",
///   "expected parentheses".
/// - An empty name in a feature list (`"avx2,,fma"`), or two entries whose
///   copies would share a name: an error on the literal.
/// - A feature whose name holds a character that is not ASCII:
///   `` `"simd_…"` is not a valid identifier ``, on the string.
/// - A malformed marker (`#[for_target_feature(avx2)]`) refuses every copy.
/// - A function the copies refuse is refused as
///   [`unsafe_target_feature`](macro@unsafe_target_feature#refusals-and-what-to-do)
///   refuses it; inside a specialised module, an item the parser keeps as bare
///   tokens, such as `fn f();` without a body, refuses the whole copy.
///
/// ```compile_fail
/// #[lunvek::unsafe_target_feature_specialize("avx2")]
/// fn f() {} // expected `mod`
/// ```
///
/// ```compile_fail
/// #[lunvek::unsafe_target_feature_specialize("sse2", dispatch(threads))]
/// mod m {} // expected `no_std` or `std_if`
/// ```
///
/// See also the crate's [known limits](crate#known-limits).
#[proc_macro_attribute]
pub fn unsafe_target_feature_specialize(args: TokenStream, item: TokenStream) -> TokenStream {
    host::call(MacroId::UnsafeTargetFeatureSpecialize, args, item)
}
