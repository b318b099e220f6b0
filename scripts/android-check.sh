#!/usr/bin/env bash
# Checks the Android app without a device: builds build-android/relic-skirmish.apk
# (scripts/android.sh), checks it statically (android/tools/check_apk.py: signature, alignment,
# manifest, dex, assets), builds it again and compares the bytes, then shows each check failing
# on a broken APK made here (a tampered asset, a target below 23, a missing permission line, an
# older manifest, a corrupt dex, a newer API used without its guard), and serves the app's page
# through the app's own request mapping to Chromium, which wins a level by touch and keeps it
# across a reload (tests/browser/app_page_test.mjs). Results go to build-android/check/.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
if ! command -v apt-get >/dev/null && ! command -v aapt2 >/dev/null; then
  echo "android-check: SKIPPED: no apt-get to install Debian's Android tools from, and no aapt2" >&2
  exit 0
fi
bash scripts/install-deps.sh --android --browser
echo "android-check: building the APK"
bash scripts/android.sh
apk=build-android/relic-skirmish.apk
tools=$(bash scripts/android-tools.sh | tail -1)
out=build-android/check
rm -rf "$out"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The version as the program itself reports it: the test suite's build, or a headless one.
native=${RELIC_NATIVE:-build/relic-skirmish}
if [ ! -x "$native" ]; then
  cmake -S . -B build-replay -DCMAKE_BUILD_TYPE=Release -DRELIC_WINDOW=OFF >/dev/null
  cmake --build build-replay -j"${JOBS:-$(nproc)}" --target relic-skirmish >/dev/null
  native=build-replay/relic-skirmish
fi
version=$("$native" --version | awk '{print $2}')

status=0
fail() {
  echo "android-check: FAILED: $*" >&2
  status=1
}
check() { python3 android/tools/check_apk.py "$1" build-web "$version" "$tools/android.jar"; }

echo "android-check: the built APK"
check "$apk" | tee "$out/checks.txt" || fail "a check of $apk failed"

echo "android-check: built twice with one key, the same bytes"
RELIC_ANDROID_WEB=build-web RELIC_ANDROID_OUT="$tmp/again" bash scripts/android.sh >/dev/null
cmp "$apk" "$tmp/again/relic-skirmish.apk" || fail "a second build of the same tree differs"

# ---- broken inputs: each must make the named checks fail ----
# expect_fail APK "CHECK NAME"...: the checks of APK fail, among them each one named.
expect_fail() {
  local broken=$1 name
  shift
  [ -f "$broken" ] || { fail "a broken APK could not be built (checks: $*)"; return; }
  local report
  report=$(check "$broken" || true)
  echo "$report" >"$out/broken-$(basename "$(dirname "$broken")").txt"
  for name in "$@"; do
    if grep -qF "FAIL $name:" <<<"$report"; then
      echo "  seen to fail: $name ($(basename "$(dirname "$broken")"))"
    else
      fail "'$name' passed on the broken APK $(basename "$(dirname "$broken")")"
    fi
  done
}
# variant NAME EDIT: a copy of android/ changed by the shell command EDIT (run inside it),
# built against the same browser build; prints the APK's path.
variant() {
  local name=$1 edit=$2
  cp -r android "$tmp/$name-src"
  (cd "$tmp/$name-src" && eval "$edit")
  RELIC_ANDROID_SRC="$tmp/$name-src" RELIC_ANDROID_OUT="$tmp/$name" RELIC_ANDROID_WEB=build-web \
    bash scripts/android.sh >"$tmp/$name.log" 2>&1 || { cat "$tmp/$name.log" >&2; return 1; }
  echo "$tmp/$name/relic-skirmish.apk"
}
# One byte of page.js changed, the package rewritten as a zip tool would (resources.arsc
# compressed, the stored files wherever they fall) and not signed again.
mkdir -p "$tmp/tampered" "$tmp/tampered-resigned"
python3 - "$apk" "$tmp/tampered/relic-skirmish.apk" <<'PY'
import sys, zipfile
src, dst = sys.argv[1:]
# A name of the length that leaves the first stored file off a 4-byte boundary.
for pad in range(1, 5):
    with zipfile.ZipFile(src) as a, zipfile.ZipFile(dst, 'w') as b:
        b.writestr('p' * pad, b'')
        for i in a.infolist():
            data = a.read(i)
            if i.filename == 'assets/page.js':
                data = data.replace(b'use strict', b'use strict ', 1)
            kind = zipfile.ZIP_DEFLATED if i.filename == 'resources.arsc' else i.compress_type
            b.writestr(zipfile.ZipInfo(i.filename, i.date_time), data, compress_type=kind)
    with zipfile.ZipFile(dst) as z:
        if any(i.compress_type == zipfile.ZIP_STORED and i.file_size and
               (i.header_offset + 30 + len(i.filename)) % 4 for i in z.infolist()):
            break
PY
expect_fail "$tmp/tampered/relic-skirmish.apk" 'signature (apksigner verify)' \
  'alignment (zipalign -c -p 4)' 'resources.arsc stored' "assets are the page's files, byte for byte"
# The same asset changed in a package aligned and signed again (with a throwaway key): only the
# comparison with the browser build can tell.
python3 - "$apk" "$tmp/resigned.apk" <<'PY'
import sys, zipfile
src, dst = sys.argv[1:]
with zipfile.ZipFile(src) as a, zipfile.ZipFile(dst, 'w') as b:
    for i in a.infolist():
        if i.filename.startswith('META-INF/'):
            continue
        data = a.read(i)
        if i.filename == 'assets/page.js':
            data = data.replace(b'use strict', b'use strict ', 1)
        b.writestr(i, data)
PY
zipalign -f -p 4 "$tmp/resigned.apk" "$tmp/resigned-aligned.apk"
export RELIC_THROWAWAY_PASS=throwaway-$RANDOM$RANDOM
keytool -genkeypair -keystore "$tmp/throwaway.p12" -storetype PKCS12 -alias t -keyalg RSA \
  -keysize 2048 -validity 1 -dname CN=throwaway -storepass:env RELIC_THROWAWAY_PASS >/dev/null 2>&1
apksigner sign --ks "$tmp/throwaway.p12" --ks-pass env:RELIC_THROWAWAY_PASS \
  --out "$tmp/tampered-resigned/relic-skirmish.apk" "$tmp/resigned-aligned.apk"
expect_fail "$tmp/tampered-resigned/relic-skirmish.apk" "assets are the page's files, byte for byte"

expect_fail "$(variant target-22 "sed -i 's/targetSdkVersion=\"36\"/targetSdkVersion=\"22\"/' AndroidManifest.xml")" \
  'min and target SDK'
expect_fail "$(variant no-vibrate "sed -i '/android.permission.VIBRATE/d' AndroidManifest.xml")" \
  'permissions exactly VIBRATE'
# A manifest of another app: another id and version, min 21, no launcher, any orientation, no
# GLES requirement, rotations recreating the activity, no backup.
expect_fail "$(variant older-manifest "sed -i -e 's/package=\"org.relicskirmish.RelicSkirmish\"/package=\"org.relicskirmish.Other\" android:versionName=\"9.9.9\" android:versionCode=\"1\"/' \
  -e 's/minSdkVersion=\"24\"/minSdkVersion=\"21\"/' -e '/android.intent.category.LAUNCHER/d' \
  -e '/screenOrientation/d' -e 's/glEsVersion=\"0x00030000\"/glEsVersion=\"0x00020000\"/' \
  -e 's/android:configChanges=\"[^\"]*\"/android:configChanges=\"keyboard\"/' \
  -e 's/allowBackup=\"true\"/allowBackup=\"false\"/' AndroidManifest.xml && \
  sed -i 's/\\.GameActivity/org.relicskirmish.RelicSkirmish.GameActivity/' AndroidManifest.xml")" \
  'package id' 'versionName and versionCode' 'min and target SDK' 'launcher activity' 'portrait' \
  'GLES 3 required' 'configChanges' 'backup rules'
# A class that names API 33's callback outside a guarded class and reaches a guarded class
# without comparing SDK_INT.
expect_fail "$(variant unguarded "cat >src/org/relicskirmish/RelicSkirmish/Unguarded.java <<'JAVA'
package org.relicskirmish.RelicSkirmish;
final class Unguarded {
  static Object callback;
  static void leak(android.view.Window w, android.view.View v, android.view.WindowInsets i) {
    callback = (android.window.OnBackInvokedCallback) null;
    Api28.padForCutout(v, i);
  }
}
JAVA")" 'no newer API outside its version guard'
# One byte of the dex changed.
mkdir -p "$tmp/corrupt-dex"
python3 - "$apk" "$tmp/corrupt-dex/relic-skirmish.apk" <<'PY'
import sys, zipfile
src, dst = sys.argv[1:]
with zipfile.ZipFile(src) as a, zipfile.ZipFile(dst, 'w') as b:
    for i in a.infolist():
        data = a.read(i)
        if i.filename == 'classes.dex':
            data = data[:200] + bytes([data[200] ^ 0x5a]) + data[201:]
        b.writestr(i, data)
PY
expect_fail "$tmp/corrupt-dex/relic-skirmish.apk" 'dex valid (dexdump)'

# ---- the page as the app serves it ----
echo "android-check: the app's page in Chromium, served through AssetRoutes"
mkdir -p "$tmp/classes" "$tmp/page"
javac -d "$tmp/classes" android/src/org/relicskirmish/RelicSkirmish/AssetRoutes.java \
  android/test/PageServer.java android/test/AssetRoutesTest.java
java -cp "$tmp/classes" AssetRoutesTest || fail "the asset routes"
(cd tests/browser && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
(cd "$tmp/page" && unzip -q "$OLDPWD/$apk" 'assets/*')
node tests/browser/app_page_test.mjs "$tmp/page/assets" "$tmp/classes" "$out" ||
  fail "the app's page in Chromium"

echo "android-check: $(stat -c %s "$apk") bytes; done in $(($(date +%s) - start)) s"
[ $status -eq 0 ] && echo "android-check: all passed; results in $out"
exit $status
