#!/usr/bin/env bash
# Fetches the Android pieces Debian 12 lacks, once, into a cache outside the clone: android.jar
# of API 23 and the dx dex compiler (from bullseye), and the API 33 framework resources (from
# trixie), whose attribute table knows the newer manifest attributes. They are downloaded with
# `apt-get download` through a private apt configuration and unpacked, never installed: the
# system's packages and apt set-up are not touched. Prints the cache folder on its last line.
set -euo pipefail

JAR_V=6.0.1+r72-6 DX_V=10.0.0+r36-1 RES_V=1:14~beta1-3
ROOT=${XDG_CACHE_HOME:-$HOME/.cache}/relic-skirmish
NAME=android-tools-jar${JAR_V%%-*}-dx${DX_V%%-*}-res14
PREFIX=$ROOT/$NAME
if [ -f "$PREFIX/.complete" ]; then
  echo "$PREFIX"
  exit 0
fi

rm -rf "$PREFIX"
mkdir -p "$PREFIX/debs"
APTDIR=$ROOT/apt-android
mkdir -p "$APTDIR/lists/partial" "$APTDIR/cache/archives/partial" "$APTDIR/sources.list.d"
# The system's own mirror and key, for the two other suites.
uri=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
cat >"$APTDIR/sources.list.d/android.sources" <<SRC
Types: deb
URIs: ${uri:-http://deb.debian.org/debian}
Suites: bullseye trixie
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
cat >"$APTDIR/apt.conf" <<CONF
Dir::Etc::SourceList "/dev/null";
Dir::Etc::SourceParts "$APTDIR/sources.list.d";
Dir::State::Lists "$APTDIR/lists";
Dir::Cache "$APTDIR/cache";
Dir::State::status "/dev/null";
APT::Architecture "$(dpkg --print-architecture)";
APT::Sandbox::User "$(id -un)";
CONF
export APT_CONFIG=$APTDIR/apt.conf
apt-get update -qq >&2
(cd "$PREFIX/debs" && apt-get download -qq "libandroid-23-java=$JAR_V" "dalvik-exchange=$DX_V" \
  "android-framework-res=$RES_V" >&2)
for deb in "$PREFIX"/debs/*.deb; do dpkg-deb -x "$deb" "$PREFIX/root"; done
rm -rf "$PREFIX/debs"

jar=$PREFIX/root/usr/share/java/com.android.android-23.jar
dx=$PREFIX/root/usr/share/java/com.android.dx-10.0.0.jar
res=$(find "$PREFIX/root" -name framework-res.apk | head -1)
for f in "$jar" "$dx" "$res"; do
  [ -s "$f" ] || { echo "android-tools: $f is missing from the unpacked packages" >&2; exit 1; }
done
ln -sf "$jar" "$PREFIX/android.jar"
ln -sf "$dx" "$PREFIX/dx.jar"
ln -sf "$res" "$PREFIX/framework-res.apk"
touch "$PREFIX/.complete"
echo "$PREFIX"
