#!/usr/bin/env bash
# Headless start: from launching the game to the end of a scripted run one frame long, for each
# binary given, on a data folder made by an earlier run and on a fresh one (where the store is
# created and synced to disk first, which costs what the disk costs). The figure bounds the start
# (launch to first frame) from above: it includes the run's end and the exit.
#   scripts/start-bench.sh [RUNS] [BINARY...]     (default: build/relic-skirmish, 50 runs)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-50}
shift || true
bins=("$@")
[ ${#bins[@]} -gt 0 ] || bins=(build/relic-skirmish)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 'wait 0\n' >"$dir/one.scn"

printf '%-40s %-8s %10s %10s %10s\n' "binary" "store" "median ms" "min ms" "libraries"
for b in "${bins[@]}"; do
  [ -x "$b" ] || { echo "start-bench: no binary at $b" >&2; exit 1; }
  libs=$(ldd "$b" | wc -l)
  for store in existing fresh; do
    : >"$dir/times"
    rm -rf "$dir/data"
    "$b" --headless --script "$dir/one.scn" --data-dir "$dir/data" >/dev/null
    for _ in $(seq "$runs"); do
      [ "$store" = fresh ] && rm -rf "$dir/data"
      t0=$EPOCHREALTIME
      "$b" --headless --script "$dir/one.scn" --data-dir "$dir/data" >/dev/null
      t1=$EPOCHREALTIME
      echo "$t0 $t1" >>"$dir/times"
    done
    awk '{ print ($2 - $1) * 1000 }' "$dir/times" | sort -n |
      awk -v b="$b" -v s="$store" -v l="$libs" '{ v[NR] = $1 } END {
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%-40s %-8s %10.2f %10.2f %10d\n", b, s, m, v[1], l }'
  done
done
