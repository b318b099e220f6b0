#!/usr/bin/env bash
# Builds the Debian package and checks it: its contents, the menu entry, metadata and manual
# page validators, lintian, then an install, a played game and a removal. The install happens
# in a throwaway copy of this machine (an overlay of / in a private mount namespace, chrooted)
# where the system allows one; otherwise on this machine, removed again at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v dpkg-deb >/dev/null || ! command -v dpkg >/dev/null; then
  echo "package test skipped: dpkg is missing (not a Debian system)"
  exit 0
fi
fail() {
  echo "package test: $*" >&2
  exit 1
}
deb=$(realpath "$(bash scripts/package.sh | tail -n1)")
id=org.relicskirmish.RelicSkirmish
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Contents: the binary, the menu entry, the icons at their sizes, metadata, manual, copyright.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' >"$work/list"
want=(/usr/games/relic-skirmish "/usr/share/applications/$id.desktop"
  "/usr/share/metainfo/$id.metainfo.xml" /usr/share/man/man6/relic-skirmish.6.gz
  /usr/share/doc/relic-skirmish/copyright /usr/share/doc/relic-skirmish/changelog.gz)
sizes=(48 64 128 256 512)
for s in "${sizes[@]}"; do want+=("/usr/share/icons/hicolor/${s}x${s}/apps/$id.png"); done
for f in "${want[@]}"; do grep -qxF "$f" "$work/list" || fail "$f is not in the package"; done
if grep -Ei '\.(ttf|otf|pcf)(\.gz)?$' "$work/list"; then
  fail "the package carries a font; the game uses Debian's font packages"
fi
root=$work/root
dpkg-deb -x "$deb" "$root"
for s in "${sizes[@]}"; do
  f=$root/usr/share/icons/hicolor/${s}x${s}/apps/$id.png
  dims=$(od -An -tu1 -j16 -N8 "$f" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$dims" = "$s $s" ] || fail "the ${s}x${s} icon is $dims"
done
depends=$(dpkg-deb -f "$deb" Depends)
for p in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsqlite3-0 libpng16-16 fonts-dejavu-core; do
  [[ ",$depends," =~ [,\ ]$p[\ ,] ]] || fail "Depends lacks $p: $depends"
done
[[ "$depends" =~ (libopengl0|libgl1)([ ,]|$) ]] || fail "Depends lacks the GL loader: $depends"
[ -n "$(dpkg-deb -f "$deb" Description | sed -n 2p)" ] || fail "no long description"
echo "package test: contents, icon sizes and dependencies as they should be"

# The validators, all clean.
out=$(desktop-file-validate "$root/usr/share/applications/$id.desktop" 2>&1) ||
  fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
grep -qx 'Exec=relic-skirmish' "$root/usr/share/applications/$id.desktop" ||
  fail "the menu entry's Exec is not the bare command"
out=$(appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" 2>&1) ||
  fail "appstreamcli validate: $out"
if grep -E '^[EWI]:' <<<"$out"; then fail "appstreamcli validate is not clean"; fi
out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
  "$root/usr/share/man/man6/relic-skirmish.6.gz" 2>&1 >/dev/null)
[ -z "$out" ] || fail "the manual page: $out"
# The manual is the --help text: every option of --help is in it.
manual=$(MANWIDTH=200 man -l "$root/usr/share/man/man6/relic-skirmish.6.gz" 2>/dev/null)
while read -r opt; do
  grep -qF -- "$opt" <<<"$manual" || fail "the manual page lacks $opt"
done < <("$root/usr/games/relic-skirmish" --help | grep -o -- '--[a-z-]*' | sort -u)
echo "package test: desktop-file-validate, appstreamcli validate and the manual page clean"

rc=0
lintian --fail-on error --display-info "$deb" >"$work/lintian" 2>&1 || rc=$?
grep -v 'running with root privileges' "$work/lintian" || true
[ "$rc" -eq 0 ] || fail "lintian reports errors"
echo "package test: lintian reports no errors ($(grep -c '^W:' "$work/lintian" || true) warnings)"

# Install, play, remove.
scenario=$(realpath tests/scenarios/first_level_won.scn)
inside=$(realpath tests/package/installed.sh)
if [ "$(id -u)" -ne 0 ]; then
  echo "package test: install skipped: dpkg -i needs root"
  exit 0
fi
overlay() {
  mkdir -p "$work/upper" "$work/work" "$work/merged"
  unshare --mount --propagation private bash -c '
    set -e
    m=$1/merged
    mount -t overlay overlay -o "lowerdir=/,upperdir=$1/upper,workdir=$1/work" "$m"
    mount --rbind /proc "$m/proc"
    mount --rbind /sys "$m/sys"
    mount --rbind /dev "$m/dev"
    mount -t tmpfs tmpfs "$m/tmp"
    mkdir -p "$m/tmp/pkg"
    cp "$2" "$3" "$4" "$5" "$m/tmp/pkg/"
    chroot "$m" bash /tmp/pkg/installed.sh "/tmp/pkg/$(basename "$2")" /tmp/pkg/list \
      "/tmp/pkg/$(basename "$4")"
  ' _ "$work" "$deb" "$work/list" "$scenario" "$inside"
}
probe() {
  mkdir -p "$work/p/upper" "$work/p/work" "$work/p/merged"
  unshare --mount --propagation private mount -t overlay overlay \
    -o "lowerdir=/,upperdir=$work/p/upper,workdir=$work/p/work" "$work/p/merged" 2>/dev/null
}
if command -v unshare >/dev/null && probe; then
  echo "package test: installing in an overlay of this machine"
  overlay
elif dpkg-query -W -f='${db:Status-Status}' relic-skirmish 2>/dev/null | grep -q installed; then
  echo "package test: install skipped: relic-skirmish is installed here already, and no overlay"
else
  echo "package test: installing on this machine (no overlay available); removed at the end"
  bash "$inside" "$deb" "$work/list" "$scenario"
fi
echo "package test: passed"
