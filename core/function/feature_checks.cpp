/*
 * Builds, as tokens, the statements by which generated Rust code asks whether the CPU has a
 * feature. A table of architectures is first turned into predicates and macro templates, which the
 * caller then passes to the lookup and to the emitter. Both ask the feature table about the
 * compiler in use, so the same name can give different statements under different compilers.
 */
#include "function/feature_checks.h"

#include "tokens/quote.h"

namespace lunvek {

ArchForms arch_forms(TokenBuffer& buffer) {
  struct Written {
    FeatureArch arch;
    Template predicate;
    const char* first;
    const char* second;
    Template detect;
  };
  static constexpr Written written[] = {
      {FeatureArch::x86, "any(target_arch = $first, target_arch = $second)",
       "x86", "x86_64", "$std::is_x86_feature_detected"},
      {FeatureArch::aarch64, "target_arch = $first", "aarch64", nullptr,
       "$std::arch::is_aarch64_feature_detected"},
      {FeatureArch::riscv, "any(target_arch = $first, target_arch = $second)",
       "riscv32", "riscv64", "$std::arch::is_riscv_feature_detected"},
      {FeatureArch::loongarch, "target_arch = $first", "loongarch64", nullptr,
       "$std::arch::is_loongarch_feature_detected"},
      {FeatureArch::s390x, "target_arch = $first", "s390x", nullptr,
       "$std::arch::is_s390x_feature_detected"},
  };
  // Null becomes `no_token`; the rows without a second name have a predicate that never mentions
  // `$second`.
  auto lit = [&](const char* value) {
    return value == nullptr
               ? no_token
               : make_string_literal(buffer, value, call_site_span);
  };
  ArchForms forms;
  for (const Written& w : written) {
    // The macro path stays a template here, because `$std` is known only when a check is written.
    ArchForm form{w.arch, {}, w.detect};
    quote(buffer, form.predicate, w.predicate,
          {{"first", lit(w.first)}, {"second", lit(w.second)}});
    forms.push_back(std::move(form));
  }
  return forms;
}

bool feature_in_table(const ArchForms& arches, Text name) {
  for (const ArchForm& form : arches) {
    // Known but not detected counts too, so a true result does not promise a run-time check.
    if (feature_known(form.arch, name, compiler_minor()) !=
        FeatureKnown::unknown) {
      return true;
    }
  }
  return false;
}

void feature_check(TokenBuffer& buffer, const ArchForms& arches, Text name,
                   TokenId feature, const TokenStream& std, TokenStream& out) {
  TokenStream detected_on;
  for (const ArchForm& form : arches) {
    if (feature_known(form.arch, name, compiler_minor()) !=
        FeatureKnown::detected) {
      continue;
    }
    if (!detected_on.empty()) {
      detected_on.push_back(buffer.call_site_punct(',', Spacing::alone));
    }
    append_ids(detected_on, form.predicate);
    TokenStream detect;
    quote(buffer, detect, form.detect, {{"std", std}});
    // The `#[cfg]` keeps the macro from being named on other architectures, and `cfg!` comes first
    // so that a feature enabled in the build skips detection.
    quote(buffer, out,
          "#[cfg($arch)] {"
          "  has = has && (::core::cfg!(target_feature = $feature)"
          "      || $detect!($feature));"
          "}",
          {{"arch", form.predicate}, {"feature", feature}, {"detect", detect}});
  }
  if (detected_on.empty()) {
    if (!feature_in_table(arches, name)) {
      // The braces confine `enabled`, while `has` outside them is still updated.
      quote(buffer, out,
            "{"
            "  #[allow(unexpected_cfgs)]"
            "  let enabled = ::core::cfg!(target_feature = $feature);"
            "  has = has && enabled;"
            "}",
            {{"feature", feature}});
      return;
    }
    quote(buffer, out, "has = has && ::core::cfg!(target_feature = $feature);",
          {{"feature", feature}});
    return;
  }
  // Completes the `#[cfg]` blocks above: a feature detected only on x86 gives
  // `not(any(any(target_arch = "x86", target_arch = "x86_64")))`, so a target compiles one block
  // or the other.
  quote(buffer, out,
        "#[cfg(not(any($arches)))] {"
        "  has = has && ::core::cfg!(target_feature = $feature);"
        "}",
        {{"arches", detected_on}, {"feature", feature}});
}

}  // namespace lunvek
