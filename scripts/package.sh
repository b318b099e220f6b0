#!/usr/bin/env bash
# Builds the Debian package of the game: build-deb/relic-skirmish_VERSION_ARCH.deb (a Release
# build of the game alone, with Debian's hardening flags). Prints the package's path last.
#   sudo dpkg -i build-deb/relic-skirmish_*.deb     installs it (apt install ./build-deb/... also
#                                                    fetches missing dependencies)
#   sudo dpkg -r relic-skirmish                     removes it
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --package >&2
dir=${RELIC_DEB_DIR:-build-deb}
# The flags a Debian package build passes, all hardening on; read on the first configure of the
# folder.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CFLAGS="$(dpkg-buildflags --get CFLAGS)"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CFLAGS CXXFLAGS LDFLAGS
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DRELIC_BUILD_TESTS=OFF -DRELIC_BUILD_BENCH=OFF \
  >/dev/null
cmake --build "$dir" -j"${RELIC_JOBS:-$(nproc)}" >&2
rm -f "$dir"/*.deb
(cd "$dir" && cpack -G DEB >&2)
ls "$dir"/*.deb
