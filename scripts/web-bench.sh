#!/usr/bin/env bash
# The browser build's figures for the README: sizes (as built, gzipped, brotli), navigation to
# the first drawn frame (also once through a phone's link, 150 ms round trip and 800,000 bytes/s,
# with the bytes sent) and the duel's frame times in headless Chromium on software WebGL 2, beside the
# native window's duel under Xvfb with Mesa's software renderer on the same machine. Both draw
# 720 x 1280 pixels. Then the duel on a phone's screen, pinned to one core and to two, with the
# drawing scale chosen by the game and fixed at 1. Needs build-web/ (scripts/web.sh) and build/relic-skirmish.
#   scripts/web-bench.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
[ -f build-web/relic-skirmish.wasm ] || { echo "web-bench: build it first: scripts/web.sh" >&2; exit 1; }
[ -x build/relic-skirmish ] || { echo "web-bench: no native binary in build/" >&2; exit 1; }
(cd tests/browser && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
web=$(node tests/browser/web_bench.mjs build-web "$runs")
# A phone whose GPU the browser refuses: the duel at 412 x 915 points and a pixel ratio of 2 in
# software WebGL, the browser (and all it starts) held to one core and to two, the drawing scale
# the game's choice and fixed at 1, on the machine's last cores (the table names them).
last=$(($(nproc) - 1))
phone=()
for cpus in "$last" "$((last - 1)),$last"; do
  for scale in auto 1; do
    # Once more on a failure: a level on the phone's screen now and then never reaches its win
    # panel in the harness's time.
    out=$(taskset -c "$cpus" node tests/browser/web_bench.mjs build-web "$runs" "$scale") ||
      out=$(taskset -c "$cpus" node tests/browser/web_bench.mjs build-web "$runs" "$scale")
    phone+=("$(printf '%s\n' "$out" | sed "s/^{/{\"cpus\":\"$cpus\",/")")
  done
done

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# The window benchmark's duel (bench/scenes/duel.scn). The start is taken inside the X session
# just before the program starts (as window-bench.sh).
for i in $(seq "$runs"); do
  rm -rf "$dir/data"
  xvfb-run -a -s "-screen 0 720x1280x24" env LIBGL_ALWAYS_SOFTWARE=1 RELIC_WINDOW_BENCH=game \
    sh -c 'date +%s%N; exec "$@"' sh build/relic-skirmish --script bench/scenes/duel.scn \
    --data-dir "$dir/data" | awk 'NR == 1 { s = $1 } /^bench / { sub(/first_frame_epoch_ns=/, "&" s ":"); print }' \
    >>"$dir/native.txt"
done
field() { sed -n "s/.*$1=\([0-9.e+-]*\).*/\1/p" "$dir/native.txt" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
native_median=$(field median_ms) native_p99=$(field p99_ms)
native_first=$(sed -n 's/.*first_frame_epoch_ns=\([0-9]*\):\([0-9]*\).*/\1 \2/p' "$dir/native.txt" |
  awk '{ print ($2 - $1) / 1e6 }' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')

PHONE="$(printf '%s\n' "${phone[@]}")" WEB="$web" NATIVE_FIRST="$native_first" LOAD="$(cut -d' ' -f1-3 /proc/loadavg)" NATIVE_MEDIAN="$native_median" NATIVE_P99="$native_p99" RUNS="$runs" node -e '
const w = JSON.parse(process.env.WEB);
// Decimal units, as links are measured (800,000 bytes/s).
const kb = (b) => (b / 1000).toFixed(0) + " kB";
const mb = (b) => (b / 1e6).toFixed(2) + " MB";
const size = (b) => (b >= 1e6 ? mb(b) : kb(b));
console.log(`Browser build, median of ${process.env.RUNS} runs (headless Chromium, SwiftShader WebGL 2)`);
console.log("| file | size | gzip | brotli |\n|---|---|---|---|");
const sum = (k) => Object.values(w.sizes).reduce((a, s) => a + s[k], 0);
for (const [f, s] of Object.entries(w.sizes)) console.log(`| ${f} | ${size(s.bytes)} | ${size(s.gzip)} | ${size(s.brotli)} |`);
console.log(`| all | ${size(sum("bytes"))} | ${size(sum("gzip"))} | ${size(sum("brotli"))} |`);
const sent = Object.values(w.throttled.sent).reduce((a, b) => a + b, 0);
console.log(`\nThrough a phone link (150 ms round trip, 800,000 bytes/s), one run: first frame at ${(w.throttled.firstFrameMs / 1000).toFixed(2)} s, ${size(sent)} sent by the server in ${Object.keys(w.throttled.sent).length} files, the wasm ${w.throttled.wasmStreamed ? "compiled as it arrived" : "compiled once downloaded"}`);
console.log("\n| | browser | native window |\n|---|---|---|");
console.log(`| start to first drawn frame (browser: from navigation) | ${w.firstFrameMs.toFixed(0)} ms | ${Number(process.env.NATIVE_FIRST).toFixed(0)} ms |`);
console.log(`| longest task until a second after the first frame (the browser's long tasks) | ${w.longestStartTaskMs.toFixed(0)} ms | |`);
console.log(`| duel frame, median (browser: time between frames) | ${w.intervalMedianMs.toFixed(1)} ms | ${Number(process.env.NATIVE_MEDIAN).toFixed(1)} ms |`);
console.log(`| duel frame, 99th percentile | ${w.intervalP99Ms.toFixed(1)} ms | ${Number(process.env.NATIVE_P99).toFixed(1)} ms |`);
console.log(`| duel frame work in the program, median / p99 | ${w.workMedianMs.toFixed(1)} / ${w.workP99Ms.toFixed(1)} ms | |`);
console.log(`(${w.duelFrames} browser duel frames; load average ${process.env.LOAD} on ${require("os").cpus().length} cores)`);
console.log("\nThe duel on a phone, 412 x 915 at pixel ratio 2, time between frames (taskset)");
console.log("| cores | drawing scale | median | p99 | scale at the end | frames |\n|---|---|---|---|---|---|");
for (const line of process.env.PHONE.split("\n").filter(Boolean)) {
  const p = JSON.parse(line);
  const cores = p.cpus.split(",").length;
  console.log(`| ${cores} (${p.cpus}) | ${p.scale} | ${p.intervalMedianMs.toFixed(1)} ms | ${p.intervalP99Ms.toFixed(1)} ms | ${p.endScales.join(", ")} | ${p.duelFrames} |`);
}
'
