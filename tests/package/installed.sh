#!/usr/bin/env bash
# Runs as root on the system the package is installed on (a throwaway overlay of the test
# machine, or the machine itself): installs the package, plays the installed game, removes it
# and looks for anything left behind.
#   installed.sh PACKAGE.deb FILE-LIST SCENARIO
set -euo pipefail
deb=$1
list=$2
scenario=$3
fail() {
  echo "package test: $*" >&2
  exit 1
}
id=org.relicskirmish.RelicSkirmish
game=/usr/games/relic-skirmish
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

dpkg -i "$deb" >"$tmp/dpkg.log" 2>&1 || {
  cat "$tmp/dpkg.log" >&2
  fail "dpkg -i failed"
}
version=$(dpkg-query -W -f='${Version}' relic-skirmish)
[ "$("$game" --version)" = "relic-skirmish $version" ] ||
  fail "--version says \"$("$game" --version)\", the package is $version"

# A player's account: nothing but a home folder, the game started as the menu would.
home=$tmp/home
mkdir -p "$home"
player() { env -i HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin:/usr/games "$@"; }
player relic-skirmish --headless --script "$scenario" --seed 1 >"$tmp/run.log" 2>&1 || {
  cat "$tmp/run.log" >&2
  fail "the installed game did not play $scenario"
}
[ -f "$home/.local/share/relic-skirmish/progress.db" ] ||
  fail "no progress in ~/.local/share/relic-skirmish"
[ "$(player relic-skirmish store get lvl)" = 1 ] || fail "the won level is not in the store"
player env XDG_DATA_HOME="$home/xdg" relic-skirmish --headless --script "$scenario" --seed 1 \
  >/dev/null 2>&1 || fail "the game did not play with XDG_DATA_HOME set"
[ -f "$home/xdg/relic-skirmish/progress.db" ] || fail "no progress under \$XDG_DATA_HOME"
echo "package test: the installed game plays; progress in the XDG data folder"

# The window: the game's title, class (the menu entry's StartupWMClass) and icon, which must be
# the installed 64 px icon pixel for pixel.
if command -v xvfb-run >/dev/null && command -v xprop >/dev/null && command -v python3 >/dev/null; then
  printf 'wait 8\n' >"$tmp/wait.scn"
  HOME=$home xvfb-run -a -s "-screen 0 720x1280x24" bash -c '
    relic-skirmish() { '"$game"' "$@"; }
    relic-skirmish --script "$1/wait.scn" >"$1/window.log" 2>&1 &
    pid=$!
    win=""
    for _ in $(seq 50); do
      win=$(xwininfo -root -tree | awk "/\"Relic Skirmish\"/ {print \$1; exit}")
      [ -n "$win" ] && break
      sleep 0.2
    done
    if [ -n "$win" ]; then
      # The session, and with it the data folder'"'"'s lock, opens just after the window.
      sleep 1
      xprop -id "$win" WM_NAME WM_CLASS >"$1/props"
      xprop -id "$win" -notype -f _NET_WM_ICON 32c _NET_WM_ICON >"$1/icon"
    fi
    # A second copy on the same data folder while the first one runs: headless, and as the
    # menu starts it, where the refusal is a dialog.
    relic-skirmish --headless --autoplay 1 >"$1/second.log" 2>&1
    echo $? >"$1/second.rc"
    relic-skirmish >"$1/third.log" 2>&1 &
    third=$!
    for _ in $(seq 50); do
      for w in $(xwininfo -root -tree | awk "/\"Relic Skirmish\"/ {print \$1}"); do
        xprop -id "$w" _NET_WM_WINDOW_TYPE | grep -q DIALOG && echo "$w" >"$1/dialog"
      done
      [ -s "$1/dialog" ] && break
      sleep 0.2
    done
    kill "$third" 2>/dev/null
    wait "$third"
    wait $pid' _ "$tmp" || {
    cat "$tmp/window.log" >&2
    fail "the installed game's window did not run"
  }
  grep -q 'WM_NAME(STRING) = "Relic Skirmish"' "$tmp/props" || fail "window title: $(cat "$tmp/props")"
  grep -q 'WM_CLASS(STRING) = "relic-skirmish"' "$tmp/props" ||
    fail "window class (the menu entry's StartupWMClass): $(cat "$tmp/props")"
  python3 - "$tmp/icon" "/usr/share/icons/hicolor/64x64/apps/$id.png" <<'PY' || fail "window icon"
import struct, sys, zlib
prop = open(sys.argv[1]).read().split("=", 1)[1]
words = [int(v) for v in prop.replace("\n", " ").split(",")]
data = open(sys.argv[2], "rb").read()
w, h = struct.unpack(">II", data[16:24])
pos, idat = 8, b""
while pos < len(data):
    n, kind = struct.unpack(">I4s", data[pos:pos + 8])
    if kind == b"IDAT":
        idat += data[pos + 8:pos + 8 + n]
    pos += 12 + n
raw = zlib.decompress(idat)
row = w * 4 + 1
want = [w, h]
for y in range(h):
    assert raw[y * row] == 0, "the icon tool writes unfiltered rows"
    for x in range(w):
        r, g, b, a = raw[y * row + 1 + x * 4:y * row + 5 + x * 4]
        want.append(a << 24 | r << 16 | g << 8 | b)
if words[:len(want)] != want:
    sys.exit("the window's icon is not the installed %dx%d icon" % (w, h))
PY
  echo "package test: window title, class and icon are the game's"
  [ "$(cat "$tmp/second.rc")" != 0 ] && grep -q "another copy" "$tmp/second.log" ||
    fail "a second copy on the same data folder was not refused: $(head -n3 "$tmp/second.log")"
  echo "package test: a second copy is refused: $(head -n1 "$tmp/second.log")"
  [ -s "$tmp/dialog" ] && grep -q "another copy" "$tmp/third.log" ||
    fail "a second copy started from the menu shows no dialog: $(head -n3 "$tmp/third.log")"
  echo "package test: a second copy started as from the menu says why in a dialog"
else
  echo "package test: window checks skipped (xvfb-run, xprop or python3 missing)"
fi

dpkg -r relic-skirmish >"$tmp/dpkg.log" 2>&1 || {
  cat "$tmp/dpkg.log" >&2
  fail "dpkg -r failed"
}
left=()
while IFS= read -r f; do
  [ -d "$f" ] && continue
  [ -e "$f" ] || [ -L "$f" ] && left+=("$f")
done <"$list"
[ -d /usr/share/doc/relic-skirmish ] && left+=(/usr/share/doc/relic-skirmish/)
[ ${#left[@]} -eq 0 ] || fail "dpkg -r left behind: ${left[*]}"
status=$(dpkg-query -W -f='${db:Status-Status}' relic-skirmish 2>/dev/null || echo not-installed)
[ "$status" = not-installed ] || fail "after dpkg -r the package is \"$status\", not gone"
echo "package test: dpkg -r left none of the package's files"
