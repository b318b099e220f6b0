#!/usr/bin/env bash
# Builds the Android app, build-android/relic-skirmish.apk: one full-screen WebView playing the
# browser build from the package's own files (android/). Builds the browser version first where
# it is missing or stale (scripts/web.sh), installs what it needs from Debian and fetches the
# Android pieces Debian 12 lacks once into a cache (scripts/android-tools.sh). No Gradle, no SDK
# download: javac, dx, aapt2, zipalign and apksigner from Debian's packages.
#
# Signing: a release key from the environment, or else a debug key made once in the cache:
#   RELIC_ANDROID_KEYSTORE    the keystore file (PKCS12 or JKS)
#   RELIC_ANDROID_KEY_ALIAS   the key's alias in it
#   RELIC_ANDROID_STORE_PASS  the keystore's password
#   RELIC_ANDROID_KEY_PASS    the key's password (the keystore's when unset)
# The passwords are handed to apksigner by variable name, never on a command line or printed.
# Every build prints the key's SHA-256 fingerprint. The same tree and key give the same bytes.
#
# For the checks (scripts/android-check.sh): RELIC_ANDROID_SRC builds another copy of android/,
# RELIC_ANDROID_OUT writes elsewhere than build-android/, RELIC_ANDROID_WEB takes that browser
# build as it is instead of running scripts/web.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
src=$(realpath "${RELIC_ANDROID_SRC:-android}")
out=$(realpath -m "${RELIC_ANDROID_OUT:-build-android}")
say() { echo "android: $*"; }

bash scripts/install-deps.sh --android
if [ -n "${RELIC_ANDROID_WEB:-}" ]; then
  web=$(realpath "$RELIC_ANDROID_WEB")
else
  # web.sh builds what changed since the last run (nothing, when it is current).
  mkdir -p "$out"
  if ! bash scripts/web.sh >"$out/web.log" 2>&1; then
    tail -40 "$out/web.log" >&2
    echo "android: the browser build failed; its whole output is in $out/web.log" >&2
    exit 1
  fi
  web=$repo/build-web
fi
tools=$(bash scripts/android-tools.sh | tail -1)

# versionName is the program's own version; versionCode major*10000 + minor*100 + patch.
version=$(sed -nE 's/^project\(relic_skirmish VERSION ([0-9]+\.[0-9]+\.[0-9]+).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "android: no VERSION in CMakeLists.txt's project()" >&2; exit 1; }
IFS=. read -r major minor patch <<<"$version"
code=$((major * 10000 + minor * 100 + patch))

work=$out/work
rm -rf "$work"
mkdir -p "$work/res/values" "$work/classes" "$work/stubs" "$work/guarded" "$work/gen"

# ---- resources: the project's own, the colours of the browser build, the icons drawn here ----
python3 android/tools/apk_tool.py colors "$web" "$work/res/values/colors.xml"
icon=$web/icon-tool/relic-icon
[ -x "$icon" ] || icon=$repo/build-web/icon-tool/relic-icon
# The launcher's sizes: a 48 dp icon (Android 7), and 108 dp layers of the adaptive one.
for d in mdpi:1 hdpi:1.5 xhdpi:2 xxhdpi:3 xxxhdpi:4; do
  name=${d%%:*} scale=${d##*:}
  dir=$work/res/mipmap-$name
  mkdir -p "$dir"
  px() { python3 -c "print(round($1 * $scale))"; }
  "$icon" "$(px 48)" "$dir/ic_launcher.png"
  "$icon" --background "$(px 108)" "$dir/ic_launcher_background.png"
  "$icon" --foreground "$(px 108)" "$dir/ic_launcher_foreground.png"
done
aapt2 compile -o "$work/res-project.zip" --dir "$src/res"
aapt2 compile -o "$work/res-made.zip" --dir "$work/res"
# (aapt2 warns of a chunk of the newer framework resources it does not know; it needs none.)
{ aapt2 link -o "$work/base.apk" -I "$tools/framework-res.apk" --manifest "$src/AndroidManifest.xml" \
  --version-name "$version" --version-code "$code" --java "$work/gen" \
  --custom-package org.relicskirmish.RelicSkirmish "$work/res-project.zip" "$work/res-made.zip" \
  2>&1 1>&3 | { grep -v "Unknown chunk type '200'" >&2 || true; }; } 3>&1

# ---- code: API 23's library for all of it; the classes behind a version check may also use
# the newer members declared in android/stubs (compile-only, never packaged) ----
jflags=(-source 8 -target 8 -encoding UTF-8 -Xlint:-options -nowarn -XDsuppressNotes -g:none)
pkg=$src/src/org/relicskirmish/RelicSkirmish
mapfile -t stubs < <(find "$src/stubs" -name '*.java' | sort)
javac "${jflags[@]}" -bootclasspath "$tools/android.jar" -d "$work/stubs" "${stubs[@]}"
mapfile -t guarded < <(find "$pkg" -name 'Api[0-9]*.java' | sort)
javac "${jflags[@]}" -bootclasspath "$work/stubs:$tools/android.jar" -d "$work/guarded" \
  "${guarded[@]}"
mapfile -t plain < <(find "$pkg" -name '*.java' ! -name 'Api[0-9]*.java' | sort)
javac "${jflags[@]}" -bootclasspath "$tools/android.jar" -cp "$work/guarded:$work/stubs" \
  -d "$work/classes" "${plain[@]}" $(find "$work/gen" -name '*.java')
cp -r "$work/guarded/." "$work/classes/"
java -cp "$tools/dx.jar" com.android.dx.command.Main --dex --min-sdk-version=24 \
  --output="$work/classes.dex" "$work/classes"

# ---- the package: aapt2's output, the dex and the page's files; aligned, then signed ----
python3 android/tools/apk_tool.py assemble "$work/base.apk" "$work/classes.dex" "$web" \
  "$work/unsigned.apk"
zipalign -f -p 4 "$work/unsigned.apk" "$work/aligned.apk"

cache=${XDG_CACHE_HOME:-$HOME/.cache}/relic-skirmish
if [ -n "${RELIC_ANDROID_KEYSTORE:-}" ]; then
  for v in RELIC_ANDROID_KEY_ALIAS RELIC_ANDROID_STORE_PASS; do
    [ -n "${!v:-}" ] || { echo "android: RELIC_ANDROID_KEYSTORE is set but $v is not" >&2; exit 1; }
  done
  export RELIC_ANDROID_KEY_PASS=${RELIC_ANDROID_KEY_PASS:-$RELIC_ANDROID_STORE_PASS}
  keystore=$RELIC_ANDROID_KEYSTORE alias=$RELIC_ANDROID_KEY_ALIAS kind="release key"
else
  # Made once and kept in the cache, never in the tree: a wiped cache means a new key, and an
  # app signed with it will not install over one signed with the old.
  keystore=$cache/android-debug.p12 alias=relic-debug kind="debug key ($keystore)"
  if [ ! -f "$keystore" ]; then
    mkdir -p "$cache"
    (umask 077 && head -c 18 /dev/urandom | base64 >"$cache/android-debug.pass")
    RELIC_DEBUG_PASS=$(cat "$cache/android-debug.pass") keytool -genkeypair -keystore "$keystore" \
      -storetype PKCS12 -alias "$alias" -keyalg RSA -keysize 3072 -validity 10000 \
      -dname "CN=Relic Skirmish debug" -storepass:env RELIC_DEBUG_PASS >/dev/null 2>&1
    chmod 600 "$keystore"
    say "made a debug key in $keystore"
  fi
  RELIC_ANDROID_STORE_PASS=$(cat "$cache/android-debug.pass")
  export RELIC_ANDROID_STORE_PASS RELIC_ANDROID_KEY_PASS=$RELIC_ANDROID_STORE_PASS
fi
apk=$out/relic-skirmish.apk
apksigner sign --v1-signing-enabled false --v2-signing-enabled true \
  --v3-signing-enabled true --ks "$keystore" --ks-key-alias "$alias" --ks-pass env:RELIC_ANDROID_STORE_PASS \
  --key-pass env:RELIC_ANDROID_KEY_PASS --out "$apk" "$work/aligned.apk"
rm -f "$apk.idsig"
digest=$(apksigner verify --min-sdk-version 24 --print-certs "$apk" | sed -nE 's/^Signer #1 certificate SHA-256 digest: //p')
say "signed with the $kind, SHA-256 fingerprint $(echo "$digest" | sed -E 's/(..)/\1:/g; s/:$//' | tr a-f A-F)"
say "version $version (code $code), $(stat -c %s "$apk") bytes"
say "built $apk"
