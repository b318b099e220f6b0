#!/usr/bin/env bash
# The whole test suite and a 300-level autoplay run under AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer (build-asan/). Any report fails the run.
#   bash scripts/sanitize.sh [LEVELS]
set -euo pipefail
cd "$(dirname "$0")/.."
levels=${1:-300}
build=build-asan
jobs=$(nproc)

bash scripts/install-deps.sh --test

# -O1 keeps the build and the run quick enough for CI while the reports keep their line numbers.
# The benchmarks are left out: nothing under a sanitizer says anything about speed.
t0=$(date +%s)
cmake -S . -B "$build" -DRELIC_SANITIZE=ON -DRELIC_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" >/dev/null
cmake --build "$build" -j"$jobs"
t1=$(date +%s)

# A report aborts the process, and an aborted test or run fails.
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1

ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 900
t2=$(date +%s)

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$build/relic-skirmish" --headless --autoplay "$levels" --skill 0.8 --seed 7 --data-dir "$dir" >"$dir/out.txt"
tail -n 4 "$dir/out.txt"
t3=$(date +%s)
echo "sanitize: build $((t1 - t0)) s, tests $((t2 - t1)) s, autoplay of $levels levels $((t3 - t2)) s"
