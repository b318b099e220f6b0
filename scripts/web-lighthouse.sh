#!/usr/bin/env bash
# Lighthouse's mobile audit of the browser build (its default: a mid-range phone, simulated slow
# 4G, a CPU four times slower), served by scripts/web_serve.py on a free port: the median of RUNS
# runs (3) of each category's score and of the load's figures. Installs npm's lighthouse once
# into the cache folder the browser libraries use (it is not part of CI).
#   scripts/web-lighthouse.sh [RUNS] [FOLDER]        (FOLDER: build-web)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
folder=${2:-build-web}
[ -f "$folder/index.html" ] || { echo "web-lighthouse: build it first: scripts/web.sh" >&2; exit 1; }
LH_V=12.8.2
tool=${XDG_CACHE_HOME:-$HOME/.cache}/relic-skirmish/lighthouse-$LH_V
if [ ! -x "$tool/node_modules/.bin/lighthouse" ]; then
  mkdir -p "$tool"
  npm install --no-audit --no-fund --loglevel=error --prefix "$tool" "lighthouse@$LH_V" >&2
fi
dir=$(mktemp -d)
python3 scripts/web_serve.py "$folder" --port 0 >"$dir/serve.txt" &
server=$!
trap 'kill "$server" 2>/dev/null; rm -rf "$dir"' EXIT
for _ in $(seq 50); do grep -q http "$dir/serve.txt" 2>/dev/null && break; sleep 0.1; done
url=$(grep -o 'http://[^ ]*' "$dir/serve.txt")
for i in $(seq "$runs"); do
  CHROME_PATH=${RELIC_CHROMIUM:-/usr/bin/chromium} "$tool/node_modules/.bin/lighthouse" "$url" \
    --quiet --output=json --output-path="$dir/run-$i.json" \
    --only-categories=performance,accessibility,best-practices,seo \
    --chrome-flags="--headless=new --no-sandbox --use-angle=swiftshader --enable-unsafe-swiftshader --mute-audio"
done
RUNS="$runs" DIR="$dir" node -e '
const fs = require("fs");
const reports = [];
for (let i = 1; i <= Number(process.env.RUNS); i++)
  reports.push(JSON.parse(fs.readFileSync(`${process.env.DIR}/run-${i}.json`, "utf8")));
const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[(s.length - 1) >> 1]; };
console.log(`Lighthouse ${reports[0].lighthouseVersion}, mobile, median of ${reports.length} runs`);
for (const c of ["performance", "accessibility", "best-practices", "seo"])
  console.log(`${c}: ${median(reports.map((r) => r.categories[c].score)).toFixed(2)}`);
for (const a of ["first-contentful-paint", "largest-contentful-paint", "total-blocking-time", "speed-index"])
  console.log(`${a}: ${(median(reports.map((r) => r.audits[a].numericValue)) / 1000).toFixed(2)} s`);
// What failed in the last run, so that a score below 1 says why, and its longest tasks.
const last = reports[reports.length - 1];
for (const t of (last.audits["long-tasks"].details || { items: [] }).items.slice(0, 6))
  console.log(`  long task: ${Math.round(t.duration)} ms at ${Math.round(t.startTime)} ms, ${t.url}`);
for (const c of ["accessibility", "best-practices", "seo"])
  for (const ref of last.categories[c].auditRefs) {
    const a = last.audits[ref.id];
    if (ref.weight > 0 && a.score !== null && a.score < 1) console.log(`  ${c} fails: ${a.id}: ${a.title}`);
  }
'
