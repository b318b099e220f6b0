#!/usr/bin/env bash
# Whole frames in a window under Xvfb with Mesa's software renderer: the game during a duel
# next to an empty window that only clears and swaps, both from the same binary in the same
# run. Prints a table: median frame, start to first frame, peak memory.
#   scripts/window-bench.sh [BINARY] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build/relic-skirmish}")
runs=${2:-3}
command -v xvfb-run >/dev/null || { echo "window-bench: xvfb-run is not installed (scripts/install-deps.sh --test)" >&2; exit 1; }
[ -x "$bin" ] || { echo "window-bench: no binary at $bin" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# A duel: a wrong attack, a right defence, a right attack, each bar left to sweep a while.
cat > "$dir/duel.scn" <<'SCRIPT'
wait-for scene "Relic Skirmish(RandomMap)" 5
click StartButton
wait-for attack-bar 15
wait 2
tap wrong
wait-for defence-bar 5
wait 2
tap right
wait-for attack-bar 5
wait 2
tap right
wait 1
SCRIPT

# One run: prints "START_NS first_frame_ns median_ms peak_kb". The start is taken inside the
# X session just before the program is started, so the server's own start-up is not counted.
measure() {
  local mode=$1
  shift
  local out
  out=$(xvfb-run -a -s "-screen 0 720x1280x24" env LIBGL_ALWAYS_SOFTWARE=1 RELIC_WINDOW_BENCH="$mode" \
    sh -c 'date +%s%N; exec "$@"' sh "$bin" "$@")
  local start line
  start=$(printf '%s\n' "$out" | head -n1)
  line=$(printf '%s\n' "$out" | grep '^bench ')
  local first median peak
  first=$(printf '%s\n' "$line" | sed -n 's/.*first_frame_epoch_ns=\([0-9]*\).*/\1/p')
  median=$(printf '%s\n' "$line" | sed -n 's/.*median_ms=\([0-9.e+-]*\).*/\1/p')
  peak=$(printf '%s\n' "$line" | sed -n 's/.*peak_kb=\([0-9]*\).*/\1/p')
  awk -v s="$start" -v f="$first" -v m="$median" -v p="$peak" 'BEGIN { printf "%.1f %.3f %.1f\n", (f - s) / 1e6, m, p / 1024 }'
}

median_of() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

for i in $(seq "$runs"); do
  measure empty >>"$dir/empty.txt"
  rm -rf "$dir/data"
  measure game --script "$dir/duel.scn" --data-dir "$dir/data" >>"$dir/game.txt"
done

col() { awk -v c="$2" '{ print $c }' "$1" | median_of; }
e_first=$(col "$dir/empty.txt" 1) e_frame=$(col "$dir/empty.txt" 2) e_peak=$(col "$dir/empty.txt" 3)
g_first=$(col "$dir/game.txt" 1) g_frame=$(col "$dir/game.txt" 2) g_peak=$(col "$dir/game.txt" 3)

echo "Window frames under Xvfb 720x1280, Mesa software renderer, median of $runs runs"
printf '%-28s %14s %14s %8s %6s\n' "" "empty window" "game (duel)" "ratio" "goal"
awk -v a="$e_frame" -v b="$g_frame" 'BEGIN { printf "%-28s %11.2f ms %11.2f ms %7.2fx %5s\n", "median frame", a, b, b / a, "4x" }'
awk -v a="$e_first" -v b="$g_first" 'BEGIN { printf "%-28s %11.0f ms %11.0f ms %7.2fx %5s\n", "start to first frame", a, b, b / a, "2x" }'
awk -v a="$e_peak" -v b="$g_peak" 'BEGIN { printf "%-28s %11.1f MB %11.1f MB %7.2fx %5s\n", "peak memory", a, b, b / a, "1.3x" }'
