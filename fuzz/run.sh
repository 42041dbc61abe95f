#!/usr/bin/env bash
# Runs every fuzz target for SECONDS_PER_TARGET seconds, all at once, and
# fails on any finding (crash, sanitizer report, leak, time-out, failed
# check). Builds the targets and the seed corpora first when needed.
#
#   fuzz/run.sh SECONDS_PER_TARGET [TARGET...]
#
# Seeds come from the test fixtures and from the Rust sources of the
# installed Debian librust-*-dev packages; inputs found are kept in
# build/fuzz/corpus/<target>. A finding is saved under
# build/fuzz/artifacts/<target>/: copy it into fuzz/regressions/<target>/
# once fixed, so the C++ suite replays it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:?usage: fuzz/run.sh SECONDS_PER_TARGET [TARGET...]}"
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(lexer parser macros wire host)
build="$root/build/fuzz"
seed_limit="${LUNVEK_FUZZ_SEEDS:-1500}"

bash "$root/fuzz/build.sh" >/dev/null

if [ ! -f "$build/seeds/.done" ]; then
  rm -rf "$build/seeds"
  mkdir -p "$build/seeds"
  find "$root/tests" -name '*.rs' | sort >"$build/seeds/fixtures.txt"
  packages=$(dpkg-query -W -f='${Package}\n' 'librust-*-dev' 2>/dev/null || true)
  if [ -n "$packages" ]; then
    # shellcheck disable=SC2086
    # Shuffled the same way every time, so the seed limit samples every
    # package rather than the first few.
    dpkg-query -L $packages 2>/dev/null | grep '\.rs$' | sort -u |
      shuf --random-source=<(yes) >"$build/seeds/real.txt" || true
  else
    : >"$build/seeds/real.txt"
  fi
  echo "seeds: $(wc -l <"$build/seeds/fixtures.txt") fixtures," \
       "$(wc -l <"$build/seeds/real.txt") real-code files"
  ASAN_OPTIONS=detect_leaks=0 "$build/make_seeds" "$build/seeds" "$seed_limit" \
    "$build/seeds/fixtures.txt" "$build/seeds/real.txt"
  touch "$build/seeds/.done"
fi

pids=()
for target in "${targets[@]}"; do
  mkdir -p "$build/corpus/$target" "$build/artifacts/$target" \
           "$build/seeds/$target" "$root/fuzz/regressions/$target"
  rm -f "$build/artifacts/$target"/*
  "$build/fuzz_$target" -max_total_time="$seconds" -max_len=32768 \
    -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target/" \
    "$build/corpus/$target" "$build/seeds/$target" \
    "$root/fuzz/regressions/$target" >"$build/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
total=0
for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  status=0
  wait "${pids[$i]}" || status=$?
  execs=$(grep -ao 'stat::number_of_executed_units: [0-9]*' \
            "$build/$target.log" | grep -o '[0-9]*$' | tail -1 || true)
  execs="${execs:-0}"
  total=$((total + execs))
  findings=$(find "$build/artifacts/$target" -type f | wc -l)
  if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
    failed=1
    echo "fuzz $target: FAILED after $execs runs (exit $status)"
    grep -aE 'check failed|ERROR: |SUMMARY: |runtime error' \
      "$build/$target.log" | head -5 | sed 's/^/  /'
    find "$build/artifacts/$target" -type f | sed 's/^/  finding: /'
    echo "  log: $build/$target.log"
  else
    echo "fuzz $target: ok, $execs runs in ${seconds}s," \
         "corpus $(find "$build/corpus/$target" -type f | wc -l) inputs"
  fi
done
echo "fuzz: $total runs in all"
exit "$failed"
