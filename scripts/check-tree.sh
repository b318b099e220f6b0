#!/usr/bin/env bash
# Checks that need no build: every C++ and Java file follows .clang-format, no file includes
# from a layer above its own, and no colour is spelled outside the palette. The layers, top to
# bottom: app; scenes; the game code (battle, level, weapons, services, dressing, which may
# include each other); data; platform. render sits beside them and includes only platform and
# emblem, a leaf that includes nothing of ours.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --check-tree
status=0

mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.java')
if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/relic-format.$$; then
  grep -o '^[^:]*:[0-9]*' /tmp/relic-format.$$ | sort -u | sed 's/^/not formatted: /' >&2
  echo "check-tree: run clang-format -i on the files above" >&2
  status=1
fi
rm -f /tmp/relic-format.$$

rank() {
  case "$1" in
    app) echo 5 ;;
    scenes) echo 4 ;;
    battle | level | weapons | services | dressing) echo 3 ;;
    data) echo 2 ;;
    platform) echo 1 ;;
    *) echo 0 ;;
  esac
}
for f in $(git ls-files 'src/*.cpp' 'src/*.h'); do
  own=$(echo "$f" | cut -d/ -f2)
  while IFS= read -r inc; do
    dep=${inc%%/*}
    [ "$dep" = "$own" ] && continue
    if [ "$own" = render ]; then
      [ "$dep" = platform ] || [ "$dep" = emblem ] && continue
      echo "layer: $f includes \"$inc\": the front end includes only platform/ and emblem/" >&2
      status=1
      continue
    fi
    [ "$dep" = render ] && [ "$own" = app ] && continue
    r_own=$(rank "$own")
    r_dep=$(rank "$dep")
    if [ "$r_dep" -eq 0 ] || [ "$r_dep" -gt "$r_own" ]; then
      echo "layer: $f includes \"$inc\" from a layer above its own" >&2
      status=1
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$f")
done
# Colours live in src/data/palette.h, named by role: the scenes and the game code spell none.
# A colour is a Color built from numbers, or four numbers from 0 to 1 in braces (a colour passed
# straight to a function or a field). The front end (src/render) keeps its own.
n='-?(0|1|0?\.[0-9]+|1\.0*)f?'
while IFS= read -r hit; do
  echo "colour: $hit: take the colour from src/data/palette.h" >&2
  status=1
done < <(git grep -nE -e 'Color *[({] *-?[0-9.]' \
  -e 'Color +[A-Za-z_][A-Za-z_0-9]*(\[[0-9]*\])* *(=|\{) *\{? *-?[0-9.]' \
  -e "\{ *$n *, *$n *, *$n *, *$n *\}" \
  -- src/scenes src/battle src/level src/weapons src/services src/dressing || true)
[ $status -eq 0 ] && echo "check-tree: formatting, layers and colours clean"
exit $status
