#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs each for a bounded time:
# the scenario parser and the store's file loading. A crash fails the run and leaves its input
# in build-fuzz/crashes/; turn it into a regression test in tests/robustness/.
#   FUZZ_SECONDS=45 bash scripts/fuzz.sh [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-45}
build=build-fuzz
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(scenario store)

bash scripts/install-deps.sh --fuzz

t0=$(date +%s)
cmake -S fuzz -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=None >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"
echo "fuzz: build $(($(date +%s) - t0)) s"

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
# The store target writes a file per input: on tmpfs, twice as many inputs get through.
[ -z "${TMPDIR:-}" ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
status=0
for t in "${targets[@]}"; do
  # New inputs go to a work folder; the seeds in the repository stay as they are.
  work="$build/corpus-$t"
  mkdir -p "$work" "$build/crashes"
  dict=()
  [ -f "fuzz/$t.dict" ] && dict=(-dict="fuzz/$t.dict")
  t1=$(date +%s)
  if ! "$build/fuzz_$t" "$work" "fuzz/corpus/$t" "${dict[@]}" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/crashes/$t-" >"$build/fuzz-$t.log" 2>&1; then
    echo "fuzz: $t FAILED; the input is in $build/crashes/, the report in $build/fuzz-$t.log:" >&2
    grep -E 'ERROR|SUMMARY|Test unit written' "$build/fuzz-$t.log" | head -n 20 >&2 || true
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz-$t.log")
  echo "fuzz: $t ran ${runs:-?} inputs in $(($(date +%s) - t1)) s"
done
exit $status
