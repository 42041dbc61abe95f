// Run-time checks of the CPU's features, as the dispatcher and the test
// guard write them: each feature detected by the stable macro of the
// architectures that know it on the compiler in use, else counted only when
// the build enables it.
#pragma once

#include "base/feature_table.h"
#include "tokens/quote.h"
#include "tokens/text.h"
#include "tokens/token_buffer.h"
#include "tokens/vec.h"

namespace lunvek {

// An architecture with stable detection: its `target_arch` predicate
// (`any(target_arch = "x86", target_arch = "x86_64")`) and the template of
// its macro's path below the standard library
// (`$std::is_x86_feature_detected`).
struct ArchForm {
  FeatureArch arch;
  TokenStream predicate;
  Template detect;
};
using ArchForms = Vec<ArchForm>;

// One for each of feature_arches, in that order.
ArchForms arch_forms(TokenBuffer& buffer);

// Whether an architecture of the feature table knows `name`. One that none
// knows may be unknown to the compiler too: its own error on the copy's
// `#[target_feature]` says so, and a `cfg!(target_feature = ...)` of it is
// written under `#[allow(unexpected_cfgs)]`, so that no warning at the
// attribute, advising to update lunvek, comes besides.
[[nodiscard]] bool feature_in_table(const ArchForms& arches, Text name);

// Statements that leave a `let mut has` of the caller's true only if the
// CPU has the feature `name`, whose string literal is `feature`: enabled at
// compile time, or detected at run time under each architecture whose
// stable macro knows it; anywhere else only the first counts. `std` is the
// path of the standard library where the statements stand (`::std`, or
// `std` under a block-local `extern crate std;`).
void feature_check(TokenBuffer& buffer, const ArchForms& arches, Text name,
                   TokenId feature, const TokenStream& std, TokenStream& out);

}  // namespace lunvek
