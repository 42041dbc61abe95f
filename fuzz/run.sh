#!/usr/bin/env bash
# Runs every fuzz target at once within a budget, minimises what each found,
# and fails on any finding (crash, sanitizer report, leak, time-out, failed
# check). Builds the targets and the seed corpora first when needed.
#
#   fuzz/run.sh [--runs N] [--max-len BYTES] SECONDS [TARGET...]
#
# Each target stops after SECONDS, or after N executions when --runs is
# given and it gets there first. Inputs are at most 32 KiB unless --max-len
# says otherwise: a long run for depth takes 4 KiB, where a target runs
# several times faster than among whole source files. The summary gives,
# per target, the executions, the edges covered out of those instrumented,
# and the size of the minimised corpus.
#
# Seeds come from the test fixtures and from the Rust sources of the
# installed Debian librust-*-dev packages; inputs found are kept, minimised,
# in build/fuzz/corpus/<target>. A finding is saved under
# build/fuzz/artifacts/<target>/: copy it into fuzz/regressions/<target>/
# once fixed, so the C++ suite replays it. LUNVEK_FUZZ_WORK names another
# folder for the corpora, findings and logs, so a long run can go on beside
# the test suite's short one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs=()
max_len=32768
while true; do
  case "${1:-}" in
    --runs) runs=(-runs="${2:?--runs needs a count}"); shift 2 ;;
    --max-len) max_len="${2:?--max-len needs a size}"; shift 2 ;;
    *) break ;;
  esac
done
seconds="${1:?usage: fuzz/run.sh [--runs N] [--max-len BYTES] SECONDS [TARGET...]}"
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(lexer parser macros wire host)
build="$root/build/fuzz"
work="${LUNVEK_FUZZ_WORK:-$build}"
seed_limit="${LUNVEK_FUZZ_SEEDS:-1500}"
options=(-max_len="$max_len" -timeout=10 -rss_limit_mb=4096)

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

# Fuzzes one target, then keeps of its corpus only the inputs needed for
# the features reached (libFuzzer's merge), so the corpus stays small.
fuzz_target() {
  local target="$1"
  "$build/fuzz_$target" "${options[@]}" "${runs[@]}" \
    -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/$target/" \
    "$work/corpus/$target" "$build/seeds/$target" \
    "$root/fuzz/regressions/$target" >"$work/$target.log" 2>&1 || return
  rm -rf "$work/corpus/$target.min"
  mkdir "$work/corpus/$target.min"
  "$build/fuzz_$target" "${options[@]}" -merge=1 \
    -artifact_prefix="$work/artifacts/$target/" \
    "$work/corpus/$target.min" "$work/corpus/$target" \
    >"$work/$target.merge.log" 2>&1 || return
  rm -rf "$work/corpus/$target"
  mv "$work/corpus/$target.min" "$work/corpus/$target"
}

pids=()
for target in "${targets[@]}"; do
  mkdir -p "$work/corpus/$target" "$work/artifacts/$target" \
           "$build/seeds/$target" "$root/fuzz/regressions/$target"
  rm -f "$work/artifacts/$target"/*
  fuzz_target "$target" &
  pids+=($!)
done

failed=0
total=0
for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  log="$work/$target.log"
  status=0
  wait "${pids[$i]}" || status=$?
  execs=$(grep -ao 'stat::number_of_executed_units: [0-9]*' "$log" |
            grep -o '[0-9]*$' | tail -1 || true)
  execs="${execs:-0}"
  total=$((total + execs))
  findings=$(find "$work/artifacts/$target" -type f | wc -l)
  if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
    failed=1
    echo "fuzz $target: FAILED after $execs runs (exit $status)"
    # No merge log when the fuzzing itself failed.
    grep -aE 'check failed|ERROR: |SUMMARY: |runtime error' \
      "$log" "$work/$target.merge.log" 2>/dev/null | head -5 |
      sed 's/^/  /' || true
    find "$work/artifacts/$target" -type f | sed 's/^/  finding: /'
    echo "  log: $log"
  else
    # libFuzzer's last status line: "#N DONE cov: EDGES ft: FEATURES ...".
    covered=$(grep -aoE 'cov: [0-9]+' "$log" | tail -1 | grep -o '[0-9]*$' ||
                true)
    edges=$(grep -aoE '\(([0-9]+) inline 8-bit counters\)' "$log" |
              grep -oE '[0-9]+' | head -1 || true)
    files=$(find "$work/corpus/$target" -type f | wc -l)
    bytes=$(du -sb "$work/corpus/$target" | cut -f1)
    echo "fuzz $target: ok, $execs runs in at most ${seconds}s," \
         "$covered of ${edges:-?} edges covered," \
         "corpus $files inputs ($((bytes / 1024)) KiB)"
  fi
done
echo "fuzz: $total runs in all"
exit "$failed"
