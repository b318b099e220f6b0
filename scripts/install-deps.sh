#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need,
# skipping the ones already present. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libgl-dev libgl1-mesa-dri libegl-dev
  libglm-dev libsqlite3-dev nlohmann-json3-dev libpng-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
)
# --test adds what the window tests need, --fuzz the
# fuzzers' compiler and runtime, --package what builds the Debian package and checks it, --web
# the browser build's compiler and what fetches and builds its libraries from Debian's sources
# and cuts and compresses what the page sends (fonttools, brotli, zopfli), --browser the browser
# and the runtime its test drives it from, --android the tools that build and check the Android
# app (the pieces Debian 12 lacks come from scripts/android-tools.sh); --headless leaves out the
# window's libraries
# (for a -DRELIC_WINDOW=OFF build).
for arg in "$@"; do
  case "$arg" in
    --headless)
      window=" libsdl2-dev libsdl2-ttf-dev libgl-dev libgl1-mesa-dri libegl-dev libpng-dev "
      kept=()
      for p in "${packages[@]}"; do [[ "$window" == *" $p "* ]] || kept+=("$p"); done
      packages=("${kept[@]}")
      ;;
    # xfonts-base: the fonts of SDL's own X11 dialog (the second copy's message); fonttools: the
    # glyph test's font subsets.
    --test) packages+=(xvfb xauth xdotool xfonts-base fonttools) ;;
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    --check-tree) packages=(clang-format git) ;;
    --package)
      packages+=(dpkg-dev file gzip man-db lintian desktop-file-utils appstream xvfb xauth x11-utils
        xfonts-base python3)
      ;;
    --web) packages+=(emscripten dpkg-dev tcl python3 fonttools brotli zopfli) ;;
    --android)
      packages+=(aapt zipalign apksigner dexdump libsmali-java openjdk-17-jdk-headless python3
        unzip)
      ;;
    --browser)
      packages+=(chromium python3)
      # A node installed from elsewhere brings its own npm (and conflicts with Debian's).
      command -v npm >/dev/null || packages+=(nodejs npm)
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
