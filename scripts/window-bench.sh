#!/usr/bin/env bash
# Whole frames in a window under Xvfb with Mesa's software renderer: the game during a duel
# next to an empty window that only clears and swaps, all from the same binary in the same
# run. Prints a table: median frame, start to first frame, peak memory. A third column, a
# window that draws one triangle with the simplest shader, shows what drawing anything at all
# costs the driver (its shader compiler and rasteriser start-up), for reading the memory row.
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
  measure triangle >>"$dir/triangle.txt"
  rm -rf "$dir/data"
  measure game --script "$dir/duel.scn" --data-dir "$dir/data" >>"$dir/game.txt"
done

col() { awk -v c="$2" '{ print $c }' "$1" | median_of; }
row() {  # label, column, unit, format, goal
  local e t g
  e=$(col "$dir/empty.txt" "$2") t=$(col "$dir/triangle.txt" "$2") g=$(col "$dir/game.txt" "$2")
  awk -v l="$1" -v e="$e" -v t="$t" -v g="$g" -v u="$3" -v f="$4" -v goal="$5" 'BEGIN {
    printf "%-22s " f " %s " f " %s " f " %s %7.2fx %7.2fx %6s\n", l, e, u, t, u, g, u, g / e, t / e, goal }'
}

echo "Window frames under Xvfb 720x1280, Mesa software renderer, median of $runs runs"
printf '%-22s %12s %12s %12s %8s %8s %6s\n' "" "empty" "one triangle" "game (duel)" "game/e" "tri/e" "goal"
row "median frame" 2 ms "%9.2f" 4x
row "start to first frame" 1 ms "%9.0f" 2x
row "peak memory" 3 MB "%9.1f" 1.3x
