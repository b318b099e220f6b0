#!/usr/bin/env bash
# Builds the game and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRELIC_BUILD_TESTS=OFF -DRELIC_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target relic-skirmish
exec ./build/relic-skirmish "$@"
