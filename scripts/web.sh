#!/usr/bin/env bash
# Builds the browser version into build-web/: index.html, page.js, relic-skirmish.js, .wasm, the
# fonts' .data, and the installable app's manifest.webmanifest, icons and sw.js. Installs what
# it needs from Debian's packages and builds the libraries once into a cache outside the clone
# (scripts/web-deps.sh). Serve it with scripts/web-serve.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --web
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
deps=$(bash scripts/web-deps.sh | tail -1)
# The home-screen icons are drawn at build time by the game's icon tool, built for this machine.
cmake -S tools/icon -B build-web/icon-tool -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web/icon-tool -j"${JOBS:-$(nproc)}" >/dev/null
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DRELIC_WERROR=OFF \
  -DRELIC_BUILD_TESTS=OFF -DRELIC_BUILD_BENCH=OFF -DRELIC_WEB_DEPS="$deps" \
  -DRELIC_ICON_TOOL="$(pwd)/build-web/icon-tool/relic-icon" >/dev/null
cmake --build build-web -j"${JOBS:-$(nproc)}" --target relic-web
echo "web: built into $(pwd)/build-web"
