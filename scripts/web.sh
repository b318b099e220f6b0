#!/usr/bin/env bash
# Builds the browser version into build-web/: index.html, page.js, relic-skirmish.js, .wasm and
# the fonts' .data. Installs what it needs from Debian's packages and builds the libraries once
# into a cache outside the clone (scripts/web-deps.sh). Serve it with scripts/web-serve.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --web
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
deps=$(bash scripts/web-deps.sh | tail -1)
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DRELIC_WERROR=OFF \
  -DRELIC_BUILD_TESTS=OFF -DRELIC_BUILD_BENCH=OFF -DRELIC_WEB_DEPS="$deps" >/dev/null
cmake --build build-web -j"${JOBS:-$(nproc)}" --target relic-skirmish
echo "web: built into $(pwd)/build-web"
