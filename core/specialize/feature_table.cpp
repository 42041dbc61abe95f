/*
 * Answers whether an architecture knows a feature name and whether that name can be detected at
 * run time. Each architecture has its own constant table of names and flags: the architecture
 * picks the table, a binary search finds the row, and the flag chooses between the two known
 * answers. The search relies on the order of the rows, which is asserted at compile time, so a row
 * can be added or its flag changed without touching the lookup.
 */
#include "specialize/feature_table.h"

#include "tokens/slice.h"
#include "tokens/sorting.h"

namespace lunvek {
namespace {

// Having a row at all is what makes a name known, so a false flag differs from a missing row: on
// x86, x87 is compile_time, while neon has no row and is unknown.
struct FeatureRow {
  Text name;
  bool detected;  // the stable detection macro accepts the name
};

// Every feature the stable compiler (1.95) lists for the target
// (`rustc --print target-features --target ...`, its first part), with
// whether the stable detection macro compiles with the name; printed by
// scripts/feature-table. Sorted bytewise, for the binary search.
// clang-format off
constexpr FeatureRow x86_features[] = {
    {"adx", true},
    {"aes", true},
    {"amx-avx512", false},
    {"amx-bf16", false},
    {"amx-complex", false},
    {"amx-fp16", false},
    {"amx-fp8", false},
    {"amx-int8", false},
    {"amx-movrs", false},
    {"amx-tf32", false},
    {"amx-tile", false},
    {"apxf", false},
    {"avx", true},
    {"avx10.1", false},
    {"avx10.2", false},
    {"avx2", true},
    {"avx512bf16", true},
    {"avx512bitalg", true},
    {"avx512bw", true},
    {"avx512cd", true},
    {"avx512dq", true},
    {"avx512f", true},
    {"avx512fp16", true},
    {"avx512ifma", true},
    {"avx512vbmi", true},
    {"avx512vbmi2", true},
    {"avx512vl", true},
    {"avx512vnni", true},
    {"avx512vp2intersect", true},
    {"avx512vpopcntdq", true},
    {"avxifma", true},
    {"avxneconvert", true},
    {"avxvnni", true},
    {"avxvnniint16", true},
    {"avxvnniint8", true},
    {"bmi1", true},
    {"bmi2", true},
    {"cmpxchg16b", true},
    {"crt-static", false},
    {"ermsb", true},
    {"f16c", true},
    {"fma", true},
    {"fxsr", true},
    {"gfni", true},
    {"kl", true},
    {"lahfsahf", false},
    {"lzcnt", true},
    {"movbe", true},
    {"movrs", false},
    {"pclmulqdq", true},
    {"popcnt", true},
    {"prfchw", false},
    {"rdrand", true},
    {"rdseed", true},
    {"rtm", true},
    {"sha", true},
    {"sha512", true},
    {"sm3", true},
    {"sm4", true},
    {"sse", true},
    {"sse2", true},
    {"sse3", true},
    {"sse4.1", true},
    {"sse4.2", true},
    {"sse4a", true},
    {"ssse3", true},
    {"tbm", true},
    {"vaes", true},
    {"vpclmulqdq", true},
    {"widekl", true},
    {"x87", false},
    {"xop", false},
    {"xsave", true},
    {"xsavec", true},
    {"xsaveopt", true},
    {"xsaves", true},
};

// Bytewise order puts '-' and '.' below digits and letters, so the sme- names come before sme2,
// and v9.5a before v9a. A name that is also in the x86 table, such as aes, carries its own flag
// here.
constexpr FeatureRow aarch64_features[] = {
    {"aes", true},
    {"bf16", true},
    {"bti", true},
    {"crc", true},
    {"crt-static", false},
    {"cssc", false},
    {"dit", true},
    {"dotprod", true},
    {"dpb", true},
    {"dpb2", true},
    {"ecv", false},
    {"f32mm", true},
    {"f64mm", true},
    {"faminmax", false},
    {"fcma", true},
    {"fhm", true},
    {"flagm", true},
    {"flagm2", false},
    {"fp16", true},
    {"fp8", false},
    {"fp8dot2", false},
    {"fp8dot4", false},
    {"fp8fma", false},
    {"frintts", true},
    {"hbc", false},
    {"i8mm", true},
    {"jsconv", true},
    {"lor", false},
    {"lse", true},
    {"lse128", false},
    {"lse2", true},
    {"lut", false},
    {"mops", false},
    {"mte", true},
    {"neon", true},
    {"outline-atomics", false},
    {"paca", true},
    {"pacg", true},
    {"pan", false},
    {"pauth-lr", false},
    {"pmuv3", false},
    {"rand", true},
    {"ras", false},
    {"rcpc", true},
    {"rcpc2", true},
    {"rcpc3", false},
    {"rdm", true},
    {"sb", true},
    {"sha2", true},
    {"sha3", true},
    {"sm4", true},
    {"sme", false},
    {"sme-b16b16", false},
    {"sme-f16f16", false},
    {"sme-f64f64", false},
    {"sme-f8f16", false},
    {"sme-f8f32", false},
    {"sme-fa64", false},
    {"sme-i16i64", false},
    {"sme-lutv2", false},
    {"sme2", false},
    {"sme2p1", false},
    {"spe", false},
    {"ssbs", true},
    {"ssve-fp8dot2", false},
    {"ssve-fp8dot4", false},
    {"ssve-fp8fma", false},
    {"sve", true},
    {"sve-b16b16", false},
    {"sve2", true},
    {"sve2-aes", true},
    {"sve2-bitperm", true},
    {"sve2-sha3", true},
    {"sve2-sm4", true},
    {"sve2p1", false},
    {"v8.1a", false},
    {"v8.2a", false},
    {"v8.3a", false},
    {"v8.4a", false},
    {"v8.5a", false},
    {"v8.6a", false},
    {"v8.7a", false},
    {"v8.8a", false},
    {"v8.9a", false},
    {"v9.1a", false},
    {"v9.2a", false},
    {"v9.3a", false},
    {"v9.4a", false},
    {"v9.5a", false},
    {"v9a", false},
    {"vh", false},
    {"wfxt", false},
};

// clang-format on

constexpr bool by_name(const FeatureRow& a, const FeatureRow& b) {
  // Must order names as the comparison in look_up does, or the assertions below would check a
  // different order from the one searched.
  return a.name < b.name;
}
// A row put out of place stops the build here; otherwise the binary search could miss names that
// are in the table.
static_assert(is_sorted_by(x86_features, x86_features + count_of(x86_features),
                           by_name));
static_assert(is_sorted_by(aarch64_features,
                           aarch64_features + count_of(aarch64_features),
                           by_name));

template <std::size_t N>
FeatureKnown look_up(const FeatureRow (&rows)[N], Text feature) {
  const FeatureRow* end = rows + N;
  // Finds the first row whose name is not less than the feature, which need not be a match: on
  // x86, avx11 lands on avx2.
  const FeatureRow* row =
      lower_bound_by(rows, end, feature,
                     [](const FeatureRow& r, Text f) { return r.name < f; });
  // The end test comes first because a name above all rows, such as zmm on x86, leaves no row to
  // read.
  if (row == end || row->name != feature) return FeatureKnown::unknown;
  return row->detected ? FeatureKnown::detected : FeatureKnown::compile_time;
}

}  // namespace

FeatureKnown feature_known(FeatureArch arch, Text feature) {
  // Every value but x86 is answered from the AArch64 table, so a further architecture needs its
  // own case here. sse2 is detected on x86 and unknown on AArch64.
  return arch == FeatureArch::x86 ? look_up(x86_features, feature)
                                  : look_up(aarch64_features, feature);
}

}  // namespace lunvek
