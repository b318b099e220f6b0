#!/usr/bin/env bash
# Soak: the bot plays 3,000 levels (or $1) on one fresh store, in the release build. Fails when
# a level stalls, when memory grows from level to level, or when a level's result is missing
# from the store. Takes about half a minute; not part of CI.
#   SKILL=0.8 SEED=1 bash scripts/soak.sh [LEVELS]
set -euo pipefail
cd "$(dirname "$0")/.."
levels=${1:-3000}
skill=${SKILL:-0.8}
seed=${SEED:-1}
build=${BUILD_DIR:-build}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target relic-skirmish >/dev/null
bin="$build/relic-skirmish"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

echo "soak: $levels levels at skill $skill, seed $seed"
start=$(date +%s.%N)
"$bin" --headless --autoplay "$levels" --skill "$skill" --seed "$seed" --data-dir "$dir" >"$dir/out.txt"
end=$(date +%s.%N)
sed -n '/^tier /,$p' "$dir/out.txt"
printf 'wall time %.1f s\n' "$(echo "$end - $start" | bc)"

fail=0
problem() {
  echo "soak: $*" >&2
  fail=1
}

# Every level played has its line, and the won ones count up one level at a time.
played=$(grep -cE '^ *[0-9]+  level ' "$dir/out.txt" || true)
[ "$played" -eq "$levels" ] || problem "$played progress lines for $levels levels"
wins=$(grep -cE '^ *[0-9]+  level .* won ' "$dir/out.txt" || true)
awk '/^ *[0-9]+  level / && / won / { if ($3 != ++n) { print "soak: level " $3 " won where " n " was due" > "/dev/stderr"; bad = 1 } }
     END { exit bad }' "$dir/out.txt" || fail=1

# The store holds every win: the level counters move together with the wins, and the balance is
# the one the last level reported.
get() { "$bin" store get "$1" --data-dir "$dir"; }
lvl=$(get lvl)
fake=$(get lvl_fake)
counter=$(get lvl_counter)
coin=$(get Coin)
[ "$lvl" -eq "$wins" ] || problem "store lvl $lvl after $wins wins"
[ "$fake" -eq $((lvl % 91)) ] || problem "lvl_fake $fake with lvl $lvl"
want_counter=$((lvl % 15 + 1))
[ $((lvl % 15)) -eq 0 ] && [ "$lvl" -gt 0 ] && want_counter=0
[ "$counter" -eq "$want_counter" ] || problem "lvl_counter $counter with lvl $lvl (want $want_counter)"
last_coins=$(grep -E '^ *[0-9]+  level ' "$dir/out.txt" | tail -n1 | sed -E 's/.* coins ([-0-9]+).*/\1/')
[ "$coin" = "$last_coins" ] || problem "stored Coin $coin, the last level reported $last_coins"

# Memory: no growth per level. Pools and the store's own content (weapons owned, the log up to
# its checkpoint size) fill up over the first few hundred levels, so against level 100 the heap
# in use may be a few per cent higher and the resident set up to 1 MB; between level 1000 and
# the end there is no room for growth (16 KB of heap: 8 bytes a level).
mem=$(grep '^memory ' "$dir/out.txt" || true)
if [ -n "$mem" ] && [ "$levels" -ge 1000 ]; then
  read -r h100 r100 h1000 r1000 hend rend < <(echo "$mem" | grep -oE '[0-9]+\.[0-9]+ MB' | tr -d 'MB' | tr '\n' ' '; echo)
  awk -v a="$h100" -v b="$hend" 'BEGIN { exit !(b <= a * 1.05) }' || problem "heap grew from $h100 MB (level 100) to $hend MB"
  awk -v a="$h1000" -v b="$hend" 'BEGIN { exit !(b <= a + 0.016) }' || problem "heap grew from $h1000 MB (level 1000) to $hend MB"
  awk -v a="$r1000" -v b="$rend" 'BEGIN { exit !(b <= a + 0.01) }' || problem "resident memory grew from $r1000 MB (level 1000) to $rend MB"
  awk -v a="$r100" -v b="$rend" 'BEGIN { exit !(b <= a + 1) }' || problem "resident memory grew from $r100 MB (level 100) to $rend MB"
fi

if [ "$fail" -ne 0 ]; then
  echo "soak: FAILED (output kept in $dir.out)" >&2
  cp "$dir/out.txt" "$dir.out"
  exit 1
fi
echo "soak: passed ($levels levels, $wins won, store lvl $lvl)"
