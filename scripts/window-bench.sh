#!/usr/bin/env bash
# Whole frames in a window under Xvfb at 720x1280 with Mesa's software renderer, from one binary
# in one run: an empty window that only clears and swaps, one that draws a single triangle (what
# drawing anything at all costs the driver), one covered once with a flat colour, opaque and
# blended (the least a screen's worth of scene or of panels can cost), and the game's heaviest
# scenes: a duel, the boss fight, the win panel with its coin burst and the weapon room. Each at
# one rasteriser thread (LP_NUM_THREADS=1, a phone's or a small machine's case) and at all of
# them. Prints for each the median and 99th-percentile frame and the median's ratio to the empty
# window's; then the start to first frame and the peak memory of the duel against the empty
# window. The game's scenes are drawn at the scale the game chooses (--render-scale auto), or at
# RENDER_SCALE when set (1 for the picture as drawn before the scale existed); the table says
# the scale each scene's runs ended at.
#   [RENDER_SCALE=auto|S] scripts/window-bench.sh [BINARY] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build/relic-skirmish}")
runs=${2:-3}
command -v xvfb-run >/dev/null || { echo "window-bench: xvfb-run is not installed (scripts/install-deps.sh --test)" >&2; exit 1; }
[ -x "$bin" ] || { echo "window-bench: no binary at $bin" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# The scenes it times are bench/scenes/{duel,boss,win,room}.scn.

# One run: appends its frame times to FRAMES and prints "start_to_first_ms peak_mb". The start
# is taken inside the X session just before the program starts, so the server's own start-up
# is not counted.
measure() {
  local threads=$1 mode=$2 frames=$3
  shift 3
  local env=(LIBGL_ALWAYS_SOFTWARE=1 RELIC_WINDOW_BENCH="$mode" RELIC_WINDOW_BENCH_FRAMES="$dir/frames"
    RELIC_WINDOW_BENCH_TAIL=90)
  [ "$threads" = one ] && env+=(LP_NUM_THREADS=1)
  local out
  out=$(xvfb-run -a -s "-screen 0 720x1280x24" env "${env[@]}" sh -c 'date +%s%N; exec "$@"' sh "$bin" "$@" 2>"$dir/stderr") || { cat "$dir/stderr" >&2; return 1; }
  cat "$dir/frames" >>"$frames"
  local start line
  start=$(printf '%s\n' "$out" | head -n1)
  line=$(printf '%s\n' "$out" | grep '^bench ')
  local first peak scale
  first=$(printf '%s\n' "$line" | sed -n 's/.*first_frame_epoch_ns=\([0-9]*\).*/\1/p')
  peak=$(printf '%s\n' "$line" | sed -n 's/.*peak_kb=\([0-9]*\).*/\1/p')
  scale=$(printf '%s\n' "$line" | sed -n 's/.*scale=\([0-9.]*\).*/\1/p')
  awk -v s="$start" -v f="$first" -v p="$peak" -v c="${scale:--}" 'BEGIN { printf "%.1f %.1f %s\n", (f - s) / 1e6, p / 1024, c }'
}

scenes=(empty triangle opaque blended duel boss win room)
declare -A mode=([empty]=empty [triangle]=triangle [opaque]=opaque-layer [blended]=blended-layer
  [duel]=game [boss]=game [win]=tail [room]=tail)
declare -A label=([empty]="empty window" [triangle]="one triangle" [opaque]="one opaque layer"
  [blended]="one blended layer" [duel]="duel" [boss]="boss fight" [win]="win panel, coins"
  [room]="weapon room")
for i in $(seq "$runs"); do
  for threads in one all; do
    for s in "${scenes[@]}"; do
      args=()
      if [ "${mode[$s]}" = game ] || [ "${mode[$s]}" = tail ]; then
        rm -rf "$dir/data"
        args=(--script "bench/scenes/$s.scn" --data-dir "$dir/data" --render-scale "${RENDER_SCALE:-auto}")
      fi
      measure "$threads" "${mode[$s]}" "$dir/$s-$threads.ms" "${args[@]}" >>"$dir/$s-$threads.run"
    done
  done
done

# Median and 99th percentile of all the frames of every run.
stats() { sort -n "$1" | awk '{ v[NR] = $1 } END {
  m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
  k = int(NR * 0.99 + 0.999999); if (k < 1) k = 1; if (k > NR) k = NR
  printf "%.3f %.3f\n", m, v[k] }'; }
median_of() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

cores=$(nproc)
echo "Window frames under Xvfb 720x1280, Mesa software renderer, $cores cores, frames of $runs runs"
echo "Drawing scale of the game's scenes: ${RENDER_SCALE:-auto}"
printf '%-18s %34s   %34s\n' "" "one rasteriser thread" "all rasteriser threads"
printf '%-18s %9s %9s %8s %5s   %9s %9s %8s %5s\n' "frame ms" median p99 "/empty" scale median p99 "/empty" scale
read -r e1 _ < <(stats "$dir/empty-one.ms")
read -r ea _ < <(stats "$dir/empty-all.ms")
for s in "${scenes[@]}"; do
  read -r m1 p1 < <(stats "$dir/$s-one.ms")
  read -r ma pa < <(stats "$dir/$s-all.ms")
  # The scale each run ended at, the runs' in turn.
  c1=$(awk '{ print $3 }' "$dir/$s-one.run" | paste -sd/) ca=$(awk '{ print $3 }' "$dir/$s-all.run" | paste -sd/)
  awk -v l="${label[$s]}" -v m1="$m1" -v p1="$p1" -v e1="$e1" -v ma="$ma" -v pa="$pa" -v ea="$ea" \
    -v c1="$c1" -v ca="$ca" 'BEGIN {
    printf "%-18s %9.2f %9.2f %7.2fx %5s   %9.2f %9.2f %7.2fx %5s\n", l, m1, p1, m1 / e1, c1, ma, pa, ma / ea, ca }'
done
col() { awk -v c="$2" '{ print $c }' "$1" | median_of; }
awk -v e="$(col "$dir/empty-all.run" 1)" -v g="$(col "$dir/duel-all.run" 1)" \
  'BEGIN { printf "start to first frame (all threads): empty %.0f ms, duel %.0f ms (%.2fx)\n", e, g, g / e }'
awk -v e="$(col "$dir/empty-all.run" 2)" -v t="$(col "$dir/triangle-all.run" 2)" -v g="$(col "$dir/duel-all.run" 2)" \
  'BEGIN { printf "peak memory (all threads): empty %.1f MB, one triangle %.1f MB (%.2fx), duel %.1f MB (%.2fx)\n", e, t, t / e, g, g / e }'
