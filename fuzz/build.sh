#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) into build/fuzz.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cxx="${LUNVEK_FUZZ_CXX:-}"
if [ -z "$cxx" ]; then
  for candidate in clang++ clang++-19 clang++-16 clang++-15 clang++-14; do
    if command -v "$candidate" >/dev/null; then cxx="$candidate"; break; fi
  done
fi
if [ -z "$cxx" ]; then
  echo "fuzz/build.sh: no clang++ found (set LUNVEK_FUZZ_CXX)" >&2
  exit 1
fi
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S "$root/fuzz" -B "$root/build/fuzz" "${generator[@]}" \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE= >/dev/null
cmake --build "$root/build/fuzz" -j "$(nproc 2>/dev/null || echo 2)"
