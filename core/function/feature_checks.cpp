#include "function/feature_checks.h"

#include "base/feature_table.h"
#include "tokens/quote.h"

namespace lunvek {

ArchForms arch_forms(TokenBuffer& buffer) {
  auto lit = [&](Text value) {
    return make_string_literal(buffer, value, call_site_span);
  };
  ArchForms forms;
  quote(buffer, forms.x86, "any(target_arch = $x86, target_arch = $x86_64)",
        {{"x86", lit("x86")}, {"x86_64", lit("x86_64")}});
  quote(buffer, forms.aarch64, "target_arch = $aarch64",
        {{"aarch64", lit("aarch64")}});
  return forms;
}

void feature_check(TokenBuffer& buffer, const ArchForms& arches, Text name,
                   TokenId feature, const TokenStream& std, TokenStream& out) {
  TokenStream detected_on;
  auto on = [&](FeatureArch arch, const TokenStream& predicate,
                const TokenStream& detect) {
    if (feature_known(arch, name) != FeatureKnown::detected) return;
    if (!detected_on.empty()) {
      detected_on.push_back(buffer.call_site_punct(',', Spacing::alone));
    }
    append_ids(detected_on, predicate);
    quote(buffer, out,
          "#[cfg($arch)] {"
          "  has = has && (::core::cfg!(target_feature = $feature)"
          "      || $detect!($feature));"
          "}",
          {{"arch", predicate}, {"feature", feature}, {"detect", detect}});
  };
  TokenStream x86_detect;
  quote(buffer, x86_detect, "$std::is_x86_feature_detected", {{"std", std}});
  on(FeatureArch::x86, arches.x86, x86_detect);
  TokenStream aarch64_detect;
  quote(buffer, aarch64_detect, "$std::arch::is_aarch64_feature_detected",
        {{"std", std}});
  on(FeatureArch::aarch64, arches.aarch64, aarch64_detect);
  if (detected_on.empty()) {
    quote(buffer, out, "has = has && ::core::cfg!(target_feature = $feature);",
          {{"feature", feature}});
    return;
  }
  quote(buffer, out,
        "#[cfg(not(any($arches)))] {"
        "  has = has && ::core::cfg!(target_feature = $feature);"
        "}",
        {{"arches", detected_on}, {"feature", feature}});
}

}  // namespace lunvek
