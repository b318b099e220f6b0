#!/usr/bin/env bash
# How often progress survives the browser killed at the moment a win panel is seen: KILLS
# rounds of a level won by touch, Chromium killed as the panel shows and started again on the
# same profile. Also the time the journal's transaction takes after a commit (the window a kill
# can still land in) and the whole copy of the data folder's. Needs a browser build
# (scripts/web.sh); another build's folder can be given to compare.
#   scripts/web-kill-bench.sh [KILLS] [BUILD_WEB_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-12}
dir=${2:-build-web}
[ -f "$dir/relic-skirmish.wasm" ] || { echo "web-kill-bench: build it first: scripts/web.sh" >&2; exit 1; }
(cd tests/browser && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
OUT=$(node tests/browser/web_kill_bench.mjs "$dir" "$kills") LOAD="$(cut -d' ' -f1-3 /proc/loadavg)" node -e '
const r = JSON.parse(process.env.OUT);
const ms = (v) => (v === null ? "n/a" : v.toFixed(0) + " ms");
console.log(`Killed at the win panel: ${r.kept} of ${r.kills} wins kept, ${r.lost} lost; ${r.replayed} kept by the journal`);
console.log(`After a commit: the journal transaction ${ms(r.journalMs)}, the whole copy ${ms(r.copyMs)} (medians of 3; load ${process.env.LOAD})`);
'
