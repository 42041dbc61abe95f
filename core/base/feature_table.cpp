/*
 * Answers questions about target features from constant tables, one per architecture, with a row
 * for each feature name. A query picks the table by architecture, finds the name by binary search
 * and reads the row: the two version columns are compared with a compiler's minor version, the
 * last column is handed back as text. The search needs each table in name order, which a static
 * assertion checks at compile time. Nothing here changes at run time, so the queries can come in
 * any order, and a name without a row is an ordinary answer, not an error.
 */
#include "base/feature_table.h"

#include "tokens/slice.h"
#include "tokens/sorting.h"

#ifndef LUNVEK_RUSTC_MINOR
// The largest 16-bit value, so it is at least as high as any version a row can hold: with this
// default, each column that is not 0 counts as reached.
#define LUNVEK_RUSTC_MINOR 0xFFFF
#endif

namespace lunvek {
namespace {

// The compiler versions are minor versions of Rust 1.x; 0 stands for none.
// The names are C strings, measured when looked up: a Text in a constant
// table is measured by the compiler's constant evaluator, a character at a
// time, in every build of the core.
struct FeatureRow {
  // The search key, unique only within one table: "aes" has a row for x86 and another for AArch64,
  // with different implications.
  const char* name;
  // Independent of the next column, as either can be 0 or the later one. On x86 "rtm" has 0 here
  // and 63 there, while "avx512f" has 89 here and 63 there.
  unsigned short enabled_since;   // stable in #[target_feature(enable)]
  unsigned short detected_since;  // accepted by the stable detection macro
  // Names separated by single spaces, without the row's own name. The list is already followed to
  // the end, so a reader need not look up the names in it: "avx2" lists "avx" and also the SSE
  // names that "avx" lists. A new row must be written out in full in the same way.
  const char* implies;            // what the compiler enables with it
};

// Every feature the stable compiler (1.95) lists for the target
// (`rustc --print target-features --target ...`, its first part), printed
// by scripts/feature-table. The versions are the first known to accept the
// name: 63 stands for the oldest supported compiler or older, 95 for one
// seen only on 1.95; those in between (AVX-512 and its kin 89, cmpxchg16b
// 69, f16c and movbe 70, RISC-V's first names 78, LoongArch 89, s390x 93)
// are the releases' own notes, not measured here. What a feature implies
// is what `rustc --print cfg -C target-feature=+F` (1.95) adds on a target
// that enables next to nothing itself (i586, AArch64 soft-float, RV32I),
// so the baseline features count too. Sorted bytewise, for the binary
// search.
// clang-format off
constexpr FeatureRow x86_features[] = {
    {"adx", 63, 63, ""},
    {"aes", 63, 63, "sse sse2"},
    {"amx-avx512", 0, 0, ""},
    {"amx-bf16", 0, 0, ""},
    {"amx-complex", 0, 0, ""},
    {"amx-fp16", 0, 0, ""},
    {"amx-fp8", 0, 0, ""},
    {"amx-int8", 0, 0, ""},
    {"amx-movrs", 0, 0, ""},
    {"amx-tf32", 0, 0, ""},
    {"amx-tile", 0, 0, ""},
    {"apxf", 0, 0, ""},
    {"avx", 63, 63, "sse sse2 sse3 sse4.1 sse4.2 ssse3"},
    {"avx10.1", 0, 0, "avx avx2 avx512bf16 avx512bitalg avx512bw avx512cd avx512dq avx512f avx512fp16 avx512ifma avx512vbmi avx512vbmi2 avx512vl avx512vnni avx512vpopcntdq f16c fma sse sse2 sse3 sse4.1 sse4.2 ssse3"},
    {"avx10.2", 0, 0, "avx avx2 avx512bf16 avx512bitalg avx512bw avx512cd avx512dq avx512f avx512fp16 avx512ifma avx512vbmi avx512vbmi2 avx512vl avx512vnni avx512vpopcntdq f16c fma sse sse2 sse3 sse4.1 sse4.2 ssse3"},
    {"avx2", 63, 63, "avx sse sse2 sse3 sse4.1 sse4.2 ssse3"},
    {"avx512bf16", 89, 63, "avx avx2 avx512bw avx512f f16c fma sse sse2 sse3 sse4.1 sse4.2 ssse3"},
    {"avx512bitalg", 89, 63, "avx avx2 avx512bw avx512f f16c fma sse sse2 sse3 sse4.1 sse4.2 ssse3"},
    {"avx512bw", 89, 63, "avx avx2 avx512f f16c fma sse sse2 sse3 sse4.1 sse4.2 ssse3"},
    {"avx512cd", 89, 63, "avx avx2 avx512f f16c fma sse sse2 sse3 sse4.1 sse4.2 ssse3"},
    {"avx512dq", 89, 63, "avx avx2 avx512f f16c fma sse sse2 sse3 sse4.1 sse4.2 ssse3"},
    {"avx512f", 89, 63, "avx avx2 f16c fma sse sse2 sse3 sse4.1 sse4.2 ssse3"},
    {"avx512fp16", 89, 89, "avx avx2 avx512bw avx512f f16c fma sse sse2 sse3 sse4.1 sse4.2 ssse3"},
    {"avx512ifma", 89, 63, "avx avx2 avx512f f16c fma sse sse2 sse3 sse4.1 sse4.2 ssse3"},
    {"avx512vbmi", 89, 63, "avx avx2 avx512bw avx512f f16c fma sse sse2 sse3 sse4.1 sse4.2 ssse3"},
    {"avx512vbmi2", 89, 63, "avx avx2 avx512bw avx512f f16c fma sse sse2 sse3 sse4.1 sse4.2 ssse3"},
    {"avx512vl", 89, 63, "avx avx2 avx512f f16c fma sse sse2 sse3 sse4.1 sse4.2 ssse3"},
    {"avx512vnni", 89, 63, "avx avx2 avx512f f16c fma sse sse2 sse3 sse4.1 sse4.2 ssse3"},
    {"avx512vp2intersect", 89, 63, "avx avx2 avx512f f16c fma sse sse2 sse3 sse4.1 sse4.2 ssse3"},
    {"avx512vpopcntdq", 89, 63, "avx avx2 avx512f f16c fma sse sse2 sse3 sse4.1 sse4.2 ssse3"},
    {"avxifma", 89, 89, "avx avx2 sse sse2 sse3 sse4.1 sse4.2 ssse3"},
    {"avxneconvert", 89, 89, "avx avx2 sse sse2 sse3 sse4.1 sse4.2 ssse3"},
    {"avxvnni", 89, 89, "avx avx2 sse sse2 sse3 sse4.1 sse4.2 ssse3"},
    {"avxvnniint16", 89, 89, "avx avx2 sse sse2 sse3 sse4.1 sse4.2 ssse3"},
    {"avxvnniint8", 89, 89, "avx avx2 sse sse2 sse3 sse4.1 sse4.2 ssse3"},
    {"bmi1", 63, 63, ""},
    {"bmi2", 63, 63, ""},
    {"cmpxchg16b", 69, 63, ""},
    {"crt-static", 0, 0, ""},
    {"ermsb", 0, 95, ""},
    {"f16c", 70, 63, "avx sse sse2 sse3 sse4.1 sse4.2 ssse3"},
    {"fma", 63, 63, "avx sse sse2 sse3 sse4.1 sse4.2 ssse3"},
    {"fxsr", 63, 63, ""},
    {"gfni", 89, 89, "sse sse2"},
    {"kl", 89, 89, "sse sse2"},
    {"lahfsahf", 0, 0, ""},
    {"lzcnt", 63, 63, ""},
    {"movbe", 70, 70, ""},
    {"movrs", 0, 0, ""},
    {"pclmulqdq", 63, 63, "sse sse2"},
    {"popcnt", 63, 63, ""},
    {"prfchw", 0, 0, ""},
    {"rdrand", 63, 63, ""},
    {"rdseed", 63, 63, ""},
    {"rtm", 0, 63, ""},
    {"sha", 63, 63, "sse sse2"},
    {"sha512", 89, 89, "avx avx2 sse sse2 sse3 sse4.1 sse4.2 ssse3"},
    {"sm3", 89, 89, "avx sse sse2 sse3 sse4.1 sse4.2 ssse3"},
    {"sm4", 89, 89, "avx avx2 sse sse2 sse3 sse4.1 sse4.2 ssse3"},
    {"sse", 63, 63, ""},
    {"sse2", 63, 63, "sse"},
    {"sse3", 63, 63, "sse sse2"},
    {"sse4.1", 63, 63, "sse sse2 sse3 ssse3"},
    {"sse4.2", 63, 63, "sse sse2 sse3 sse4.1 ssse3"},
    {"sse4a", 95, 63, "sse sse2 sse3"},
    {"ssse3", 63, 63, "sse sse2 sse3"},
    {"tbm", 95, 63, ""},
    {"vaes", 89, 89, "aes avx avx2 sse sse2 sse3 sse4.1 sse4.2 ssse3"},
    {"vpclmulqdq", 89, 89, "avx pclmulqdq sse sse2 sse3 sse4.1 sse4.2 ssse3"},
    {"widekl", 89, 89, "kl sse sse2"},
    {"x87", 0, 0, ""},
    {"xop", 0, 0, "avx sse sse2 sse3 sse4.1 sse4.2 sse4a ssse3"},
    {"xsave", 63, 63, ""},
    {"xsavec", 63, 63, "xsave"},
    {"xsaveopt", 63, 63, "xsave"},
    {"xsaves", 63, 63, "xsave"},
};

// Some rows here can be enabled but not detected, such as "lor", "pan" and "vh" with 63 and 0:
// feature_known calls them compile_time and feature_stable refuses them. "lse2" is the reverse,
// detected from 63 but never stable. Bytewise order puts `-` and `.` before digits and letters, so
// "sme-lutv2" comes before "sme2", and "v9.5a" before "v9a".
constexpr FeatureRow aarch64_features[] = {
    {"aes", 63, 63, "neon"},
    {"bf16", 63, 63, ""},
    {"bti", 63, 63, ""},
    {"crc", 63, 63, ""},
    {"crt-static", 0, 0, ""},
    {"cssc", 0, 0, ""},
    {"dit", 63, 63, ""},
    {"dotprod", 63, 63, "neon"},
    {"dpb", 63, 63, ""},
    {"dpb2", 63, 63, "dpb"},
    {"ecv", 0, 0, ""},
    {"f32mm", 63, 63, "neon sve"},
    {"f64mm", 63, 63, "neon sve"},
    {"faminmax", 0, 0, ""},
    {"fcma", 63, 63, "neon"},
    {"fhm", 63, 63, "fp16 neon"},
    {"flagm", 63, 63, ""},
    {"flagm2", 0, 0, ""},
    {"fp16", 63, 63, "neon"},
    {"fp8", 0, 0, "bf16"},
    {"fp8dot2", 0, 0, "bf16"},
    {"fp8dot4", 0, 0, "bf16"},
    {"fp8fma", 0, 0, "bf16"},
    {"frintts", 63, 63, ""},
    {"hbc", 0, 0, ""},
    {"i8mm", 63, 63, ""},
    {"jsconv", 63, 63, "neon"},
    {"lor", 63, 0, ""},
    {"lse", 63, 63, ""},
    {"lse128", 0, 0, "lse"},
    {"lse2", 0, 63, ""},
    {"lut", 0, 0, ""},
    {"mops", 0, 0, ""},
    {"mte", 63, 63, ""},
    {"neon", 63, 63, ""},
    {"outline-atomics", 0, 0, ""},
    {"paca", 63, 63, ""},
    {"pacg", 63, 63, ""},
    {"pan", 63, 0, ""},
    {"pauth-lr", 0, 0, ""},
    {"pmuv3", 63, 0, ""},
    {"rand", 63, 63, ""},
    {"ras", 63, 0, ""},
    {"rcpc", 63, 63, ""},
    {"rcpc2", 63, 63, "rcpc"},
    {"rcpc3", 0, 0, "rcpc rcpc2"},
    {"rdm", 63, 63, "neon"},
    {"sb", 63, 63, ""},
    {"sha2", 63, 63, "neon"},
    {"sha3", 63, 63, "neon sha2"},
    {"sm4", 63, 63, "neon"},
    {"sme", 0, 0, "bf16"},
    {"sme-b16b16", 0, 0, "bf16"},
    {"sme-f16f16", 0, 0, "bf16"},
    {"sme-f64f64", 0, 0, "bf16"},
    {"sme-f8f16", 0, 0, "bf16"},
    {"sme-f8f32", 0, 0, "bf16"},
    {"sme-fa64", 0, 0, "bf16 neon sve sve2"},
    {"sme-i16i64", 0, 0, "bf16"},
    {"sme-lutv2", 0, 0, ""},
    {"sme2", 0, 0, "bf16"},
    {"sme2p1", 0, 0, "bf16"},
    {"spe", 63, 0, ""},
    {"ssbs", 63, 63, ""},
    {"ssve-fp8dot2", 0, 0, "bf16"},
    {"ssve-fp8dot4", 0, 0, "bf16"},
    {"ssve-fp8fma", 0, 0, "bf16"},
    {"sve", 63, 63, "neon"},
    {"sve-b16b16", 0, 0, "bf16"},
    {"sve2", 63, 63, "neon sve"},
    {"sve2-aes", 63, 63, "aes neon sve sve2"},
    {"sve2-bitperm", 63, 63, "neon sve sve2"},
    {"sve2-sha3", 63, 63, "neon sha2 sha3 sve sve2"},
    {"sve2-sm4", 63, 63, "neon sm4 sve sve2"},
    {"sve2p1", 0, 0, "neon sve sve2"},
    {"v8.1a", 0, 0, "crc lor lse neon pan rdm vh"},
    {"v8.2a", 0, 0, "crc dpb lor lse neon pan ras rdm vh"},
    {"v8.3a", 0, 0, "crc dpb jsconv lor lse neon paca pacg pan ras rcpc rdm vh"},
    {"v8.4a", 0, 0, "crc dit dotprod dpb flagm jsconv lor lse neon paca pacg pan ras rcpc rdm vh"},
    {"v8.5a", 0, 0, "bti crc dit dotprod dpb dpb2 flagm jsconv lor lse neon paca pacg pan ras rcpc rdm sb ssbs vh"},
    {"v8.6a", 0, 0, "bf16 bti crc dit dotprod dpb dpb2 flagm i8mm jsconv lor lse neon paca pacg pan ras rcpc rdm sb ssbs vh"},
    {"v8.7a", 0, 0, "bf16 bti crc dit dotprod dpb dpb2 flagm i8mm jsconv lor lse neon paca pacg pan ras rcpc rdm sb ssbs vh"},
    {"v8.8a", 0, 0, "bf16 bti crc dit dotprod dpb dpb2 flagm i8mm jsconv lor lse neon paca pacg pan ras rcpc rdm sb ssbs vh"},
    {"v8.9a", 0, 0, "bf16 bti crc dit dotprod dpb dpb2 flagm i8mm jsconv lor lse neon paca pacg pan ras rcpc rdm sb ssbs vh"},
    {"v9.1a", 0, 0, "bf16 bti crc dit dotprod dpb dpb2 flagm i8mm jsconv lor lse neon paca pacg pan ras rcpc rdm sb ssbs sve sve2 vh"},
    {"v9.2a", 0, 0, "bf16 bti crc dit dotprod dpb dpb2 flagm i8mm jsconv lor lse neon paca pacg pan ras rcpc rdm sb ssbs sve sve2 vh"},
    {"v9.3a", 0, 0, "bf16 bti crc dit dotprod dpb dpb2 flagm i8mm jsconv lor lse neon paca pacg pan ras rcpc rdm sb ssbs sve sve2 vh"},
    {"v9.4a", 0, 0, "bf16 bti crc dit dotprod dpb dpb2 flagm i8mm jsconv lor lse neon paca pacg pan ras rcpc rdm sb ssbs sve sve2 vh"},
    {"v9.5a", 0, 0, "bf16 bti crc dit dotprod dpb dpb2 flagm i8mm jsconv lor lse neon paca pacg pan ras rcpc rdm sb ssbs sve sve2 vh"},
    {"v9a", 0, 0, "bti crc dit dotprod dpb dpb2 flagm jsconv lor lse neon paca pacg pan ras rcpc rdm sb ssbs sve sve2 vh"},
    {"vh", 63, 0, ""},
    {"wfxt", 0, 0, ""},
};

// Numbers inside names sort as characters, not by value: "zvl1024b" stands before "zvl128b", and
// "za128rs" before "za64rs". Several rows are detected long before they can be enabled: "m" has 95
// and 78, so for minor 80 it is detected but not yet stable, and from 95 on it is both.
constexpr FeatureRow riscv_features[] = {
    {"a", 95, 78, "zaamo zalrsc"},
    {"b", 95, 95, "zba zbb zbs"},
    {"c", 95, 78, "zca"},
    {"crt-static", 0, 0, ""},
    {"d", 0, 0, "zicsr"},
    {"e", 0, 0, ""},
    {"f", 0, 0, "zicsr"},
    {"m", 95, 78, ""},
    {"relax", 0, 0, ""},
    {"rva23u64", 0, 0, "a b c m za128rs za64rs zaamo zalrsc zawrs zba zbb zbs zca zcb zcmop zic64b zicbom zicbop zicboz ziccamoa ziccif zicclsm ziccrse zicntr zicond zicsr zihintntl zihintpause zihpm zimop zkt"},
    {"supm", 0, 0, ""},
    {"unaligned-scalar-mem", 0, 0, ""},
    {"unaligned-vector-mem", 0, 0, ""},
    {"v", 0, 0, "zicsr"},
    {"za128rs", 95, 0, ""},
    {"za64rs", 95, 0, "za128rs"},
    {"zaamo", 95, 95, ""},
    {"zabha", 95, 95, "zaamo"},
    {"zacas", 95, 95, "zaamo"},
    {"zalrsc", 95, 95, ""},
    {"zama16b", 95, 0, ""},
    {"zawrs", 95, 95, ""},
    {"zba", 95, 78, ""},
    {"zbb", 95, 78, ""},
    {"zbc", 95, 95, "zbkc"},
    {"zbkb", 95, 95, ""},
    {"zbkc", 95, 95, ""},
    {"zbkx", 95, 95, ""},
    {"zbs", 95, 95, ""},
    {"zca", 95, 95, ""},
    {"zcb", 95, 95, "zca"},
    {"zcmop", 95, 95, "zca"},
    {"zdinx", 0, 0, "zicsr"},
    {"zfa", 0, 0, "zicsr"},
    {"zfbfmin", 0, 0, "zicsr"},
    {"zfh", 0, 0, "zicsr"},
    {"zfhmin", 0, 0, "zicsr"},
    {"zfinx", 0, 0, "zicsr"},
    {"zhinx", 0, 0, "zicsr"},
    {"zhinxmin", 0, 0, "zicsr"},
    {"zic64b", 95, 0, ""},
    {"zicbom", 95, 95, ""},
    {"zicbop", 95, 0, ""},
    {"zicboz", 95, 95, ""},
    {"ziccamoa", 95, 0, ""},
    {"ziccif", 95, 0, ""},
    {"zicclsm", 95, 0, ""},
    {"ziccrse", 95, 0, ""},
    {"zicntr", 95, 95, "zicsr"},
    {"zicond", 95, 95, ""},
    {"zicsr", 95, 78, ""},
    {"zifencei", 95, 95, ""},
    {"zihintntl", 95, 95, ""},
    {"zihintpause", 95, 95, ""},
    {"zihpm", 95, 95, "zicsr"},
    {"zimop", 95, 95, ""},
    {"zk", 95, 95, "zbkb zbkc zbkx zkn zknd zkne zknh zkr zkt"},
    {"zkn", 95, 95, "zbkb zbkc zbkx zknd zkne zknh"},
    {"zknd", 95, 95, ""},
    {"zkne", 95, 95, ""},
    {"zknh", 95, 95, ""},
    {"zkr", 95, 95, ""},
    {"zks", 95, 95, "zbkb zbkc zbkx zksed zksh"},
    {"zksed", 95, 95, ""},
    {"zksh", 95, 95, ""},
    {"zkt", 95, 95, ""},
    {"ztso", 95, 95, ""},
    {"zvbb", 0, 0, "zicsr"},
    {"zvbc", 0, 0, "zicsr"},
    {"zve32f", 0, 0, "zicsr"},
    {"zve32x", 0, 0, "zicsr"},
    {"zve64d", 0, 0, "zicsr"},
    {"zve64f", 0, 0, "zicsr"},
    {"zve64x", 0, 0, "zicsr"},
    {"zvfbfmin", 0, 0, "zicsr"},
    {"zvfbfwma", 0, 0, "zicsr"},
    {"zvfh", 0, 0, "zicsr"},
    {"zvfhmin", 0, 0, "zicsr"},
    {"zvkb", 0, 0, "zicsr"},
    {"zvkg", 0, 0, "zicsr"},
    {"zvkn", 0, 0, "zicsr"},
    {"zvknc", 0, 0, "zicsr"},
    {"zvkned", 0, 0, "zicsr"},
    {"zvkng", 0, 0, "zicsr"},
    {"zvknha", 0, 0, "zicsr"},
    {"zvknhb", 0, 0, "zicsr"},
    {"zvks", 0, 0, "zicsr"},
    {"zvksc", 0, 0, "zicsr"},
    {"zvksed", 0, 0, "zicsr"},
    {"zvksg", 0, 0, "zicsr"},
    {"zvksh", 0, 0, "zicsr"},
    {"zvkt", 0, 0, ""},
    {"zvl1024b", 0, 0, ""},
    {"zvl128b", 0, 0, ""},
    {"zvl16384b", 0, 0, ""},
    {"zvl2048b", 0, 0, ""},
    {"zvl256b", 0, 0, ""},
    {"zvl32768b", 0, 0, ""},
    {"zvl32b", 0, 0, ""},
    {"zvl4096b", 0, 0, ""},
    {"zvl512b", 0, 0, ""},
    {"zvl64b", 0, 0, ""},
    {"zvl65536b", 0, 0, ""},
    {"zvl8192b", 0, 0, ""},
};

// The short names show why a lookup needs the architecture: "d" here is stable from 89 and brings
// in "f", while "d" in the RISC-V table has no stable version and brings in "zicsr". The
// implications build on each other, "lsx" listing "d f" and "lasx" listing "d f lsx".
constexpr FeatureRow loongarch_features[] = {
    {"32s", 0, 0, ""},
    {"crt-static", 0, 0, ""},
    {"d", 89, 89, "f"},
    {"div32", 0, 0, ""},
    {"f", 89, 89, ""},
    {"frecipe", 89, 89, ""},
    {"lam-bh", 0, 0, ""},
    {"lamcas", 0, 0, ""},
    {"lasx", 89, 89, "d f lsx"},
    {"lbt", 89, 89, ""},
    {"ld-seq-sa", 0, 0, ""},
    {"lsx", 89, 89, "d f"},
    {"lvz", 89, 89, ""},
    {"relax", 0, 0, ""},
    {"scq", 0, 0, ""},
    {"ual", 0, 0, ""},
};

// A name that is the start of another sorts first, so "vector" precedes "vector-enhancements-1".
// Each numbered level lists the lower ones too: "vector-enhancements-3" names levels 1 and 2 as
// well as "vector". For minor 94, "vector" (95 and 93) is detected but not stable.
constexpr FeatureRow s390x_features[] = {
    {"backchain", 0, 0, ""},
    {"concurrent-functions", 0, 0, ""},
    {"crt-static", 0, 0, ""},
    {"deflate-conversion", 0, 0, ""},
    {"enhanced-sort", 0, 0, ""},
    {"guarded-storage", 0, 0, ""},
    {"high-word", 0, 0, ""},
    {"message-security-assist-extension12", 0, 0, ""},
    {"message-security-assist-extension3", 0, 0, ""},
    {"message-security-assist-extension4", 0, 0, ""},
    {"message-security-assist-extension5", 0, 0, ""},
    {"message-security-assist-extension8", 0, 0, ""},
    {"message-security-assist-extension9", 0, 0, ""},
    {"miscellaneous-extensions-2", 95, 93, ""},
    {"miscellaneous-extensions-3", 95, 93, ""},
    {"miscellaneous-extensions-4", 95, 95, ""},
    {"nnp-assist", 95, 93, "vector"},
    {"transactional-execution", 0, 0, ""},
    {"vector", 95, 93, ""},
    {"vector-enhancements-1", 95, 93, "vector"},
    {"vector-enhancements-2", 95, 93, "vector vector-enhancements-1"},
    {"vector-enhancements-3", 95, 95, "vector vector-enhancements-1 vector-enhancements-2"},
    {"vector-packed-decimal", 95, 93, "vector"},
    {"vector-packed-decimal-enhancement", 95, 93, "vector vector-packed-decimal"},
    {"vector-packed-decimal-enhancement-2", 95, 93, "vector vector-packed-decimal vector-packed-decimal-enhancement"},
    {"vector-packed-decimal-enhancement-3", 95, 95, "vector vector-packed-decimal vector-packed-decimal-enhancement vector-packed-decimal-enhancement-2"},
};
// clang-format on

#ifndef LUNVEK_NO_SOURCE_CHECKS
constexpr bool by_name(const FeatureRow& a, const FeatureRow& b) {
  // Compares through Text, as the search in look_up does, so the order checked here is the order
  // the search relies on. Comparing the `const char*` members directly would compare addresses,
  // not names.
  return Text(a.name) < Text(b.name);
}
// Taking the array by reference keeps its length in N, so a table that gains or loses rows needs
// no count updated.
template <std::size_t N>
constexpr bool sorted(const FeatureRow (&rows)[N]) {
  return is_sorted_by(rows, rows + N, by_name);
}
// A row in the wrong place stops the build; otherwise the binary search could pass it by and
// report a listed feature as unknown. A new table has to be added to this condition by hand.
// Defining LUNVEK_NO_SOURCE_CHECKS removes the check and its two helpers but leaves the lookups as
// they are.
static_assert(sorted(x86_features) && sorted(aarch64_features) &&
              sorted(riscv_features) && sorted(loongarch_features) &&
              sorted(s390x_features));
#endif

// Finds the row whose name equals `feature` exactly, or returns null. The pointer leads into a
// constant table, so it stays valid for the whole program and nobody has to free it.
template <std::size_t N>
const FeatureRow* look_up(const FeatureRow (&rows)[N], Text feature) {
  const FeatureRow* end = rows + N;
  // Yields the first row whose name is not less than `feature`, or `end` when every name is less.
  // The comparison takes the row on the left and the searched name on the right, so it cannot be
  // swapped for by_name, which takes two rows.
  const FeatureRow* row = lower_bound_by(
      rows, end, feature,
      [](const FeatureRow& r, Text f) { return Text(r.name) < f; });
  // The search gives a position, not a match. "avx3" on x86 lands on "avx512bf16", the first name
  // after it, and the name comparison turns that into null. "zzz" lands on `end`, which must be
  // tested first because there is no row there to read.
  if (row == end || Text(row->name) != feature) return nullptr;
  return row;
}

// The tables have different lengths and therefore different types, so each case calls its own
// instance of look_up. Null means that the chosen table lacks the name, even if another
// architecture's table has it.
const FeatureRow* row_of(FeatureArch arch, Text feature) {
  // Without a default case, a compiler that warns about unhandled enumerators can point here when
  // an architecture is added. Such an addition also needs a table, a term in the static assertion
  // and an entry in feature_arches.
  switch (arch) {
    case FeatureArch::x86:
      return look_up(x86_features, feature);
    case FeatureArch::aarch64:
      return look_up(aarch64_features, feature);
    case FeatureArch::riscv:
      return look_up(riscv_features, feature);
    case FeatureArch::loongarch:
      return look_up(loongarch_features, feature);
    case FeatureArch::s390x:
      return look_up(s390x_features, feature);
  }
  // Reached only by a value that is none of the enumerators, as each case above returns. It is
  // then treated like an unknown name.
  return nullptr;
}

// Whether a version column has been reached, the named version itself included: since(89, 88) is
// false and since(89, 89) is true.
bool since(unsigned short first, unsigned rustc_minor) {
  // The test for 0 is needed because 0 is less than or equal to any minor version. Without it, a
  // feature with no stable version would pass on every compiler.
  return first != 0 && first <= rustc_minor;
}

}  // namespace

// Fixed when this source is compiled. The queries below take the minor version as a parameter
// instead of calling this, so a caller can also ask about another compiler.
unsigned compiler_minor() { return LUNVEK_RUSTC_MINOR; }

// Reads only the detection column, so `detected` does not mean that the feature can be enabled on
// stable. On x86 with minor 88, "avx512f" is detected (63) although enabling it starts at 89.
// "ermsb" (0 and 95) is compile_time for minor 94 and detected from 95.
FeatureKnown feature_known(FeatureArch arch, Text feature,
                           unsigned rustc_minor) {
  const FeatureRow* row = row_of(arch, feature);
  // A missing row is the only way to `unknown`; `rustc_minor` plays no part in it, as a name with
  // a row is at least compile_time.
  if (row == nullptr) return FeatureKnown::unknown;
  return since(row->detected_since, rustc_minor) ? FeatureKnown::detected
                                                 : FeatureKnown::compile_time;
}

// Both columns must be reached, so the later one decides: "cmpxchg16b" (69 and 63) is stable from
// 69. If either is 0 the answer is false for every compiler, as for "rtm".
bool feature_stable(FeatureArch arch, Text feature, unsigned rustc_minor) {
  const FeatureRow* row = row_of(arch, feature);
  // The null test comes first, so an unknown name gives false before its row would be read.
  return row != nullptr && since(row->enabled_since, rustc_minor) &&
         since(row->detected_since, rustc_minor);
}

// Takes no compiler version: the list is the same for each. For "aes" it is "sse sse2" on x86 and
// "neon" on AArch64. Since an unknown name and a feature without implications both give empty
// text, a caller that must tell them apart has to ask feature_known.
Text feature_implies(FeatureArch arch, Text feature) {
  const FeatureRow* row = row_of(arch, feature);
  return row == nullptr ? Text() : Text(row->implies);
}

}  // namespace lunvek
