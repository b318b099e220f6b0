#!/usr/bin/env bash
# Release builds at -O3 with warnings as errors, the optimiser's warnings included:
#  - build-headless/: the headless-only game (-DRELIC_WINDOW=OFF) with its tests and benchmarks;
#    runs the tests and checks that no binary links a window-system library;
#  - build-release/: the game with the window on, the window tests and the benchmarks (the draw
#    lists' included), compiled only (the main build runs them). The other test binaries compile
#    here exactly as in build-headless/ (only the app layer and the front end read whether there
#    is a window), so building them again would add minutes and catch nothing: between the two
#    folders the whole tree is held warning-free in Release.
#   bash scripts/release-build.sh
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
bash scripts/install-deps.sh

t0=$(date +%s)
cmake -S . -B build-headless -DCMAKE_BUILD_TYPE=Release -DRELIC_WERROR=ON -DRELIC_WINDOW=OFF >/dev/null
cmake --build build-headless -j"$jobs"
t1=$(date +%s)
ctest --test-dir build-headless --output-on-failure -j"$jobs" --timeout 600
t2=$(date +%s)

# SDL, GL, EGL, X, Wayland, libpng: none of them may be loaded by a headless-only binary.
window_libs='lib(SDL2|GL|EGL|GLX|OpenGL|X11|xcb|Xext|wayland|png)'
status=0
for b in build-headless/relic-skirmish build-headless/relic-bench build-headless/tests/test_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  if ldd "$b" | grep -E "$window_libs"; then
    echo "release-build: $b links a window-system library" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] || exit 1

cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DRELIC_WERROR=ON >/dev/null
cmake --build build-release -j"$jobs" --target relic-skirmish test_window relic-bench
t3=$(date +%s)
echo "release-build: headless build $((t1 - t0)) s, its tests $((t2 - t1)) s," \
  "window game, its tests and benchmarks $((t3 - t2)) s"
