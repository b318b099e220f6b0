#!/usr/bin/env bash
# The browser test: builds the browser version (reusing the library cache), then drives Debian's
# Chromium headless through puppeteer-core at a phone viewport with touch (tests/browser/): the
# game in a page, then the page as a phone app (offline, updates, vibration, notch, back).
# Screenshots and results go to build-web/browser-test/ (or the first argument).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-web/browser-test}
# Where Debian's packages cannot be had (another system), there is nothing to test with.
if ! command -v apt-get >/dev/null && ! command -v emcc >/dev/null; then
  echo "web-test: SKIPPED: no apt-get to install Emscripten and Chromium from, and no emcc" >&2
  exit 0
fi
bash scripts/install-deps.sh --web --browser
bash scripts/web.sh
(cd tests/browser && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
# A recording made in the page is replayed by the desktop build: the test suite's, or a
# headless-only one made here.
native=${RELIC_NATIVE:-build/relic-skirmish}
if [ ! -x "$native" ]; then
  cmake -S . -B build-replay -DCMAKE_BUILD_TYPE=Release -DRELIC_WINDOW=OFF >/dev/null
  cmake --build build-replay -j"$(nproc)" --target relic-skirmish
  native=build-replay/relic-skirmish
fi
rm -rf "$out"
status=0
RELIC_NATIVE=$(realpath "$native") node tests/browser/browser_test.mjs build-web "$out" || status=1
node tests/browser/phone_app_test.mjs build-web "$out" || status=1
exit $status
