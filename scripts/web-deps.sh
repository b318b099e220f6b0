#!/usr/bin/env bash
# Builds the libraries of the browser build (SDL2, SDL2_ttf, freetype, zlib, libpng, SQLite) for
# wasm from Debian's own source packages, once, into a cache outside the clone, so that a fresh
# clone and CI reuse them. Prints the cache folder on its last line.
#
# The libraries are built for size (-Oz) with link-time optimisation: their code is linked as
# LLVM bitcode and optimised with the game's at link time, which drops what the game never calls
# (they are most of the wasm; the game's own code keeps -O3, where its frame work is half what it
# is at -Oz). The folder is named after the upstream versions, the compiler and these flags: a
# change of any builds a new one beside the old, and an old build is never reused. The system's apt set-up is not touched: sources are fetched through a
# private apt configuration of the cache's own.
set -euo pipefail

# Upstream versions of Debian 12's packages, and the cache's name.
SDL2_V=2.26.5 TTF_V=2.20.1 FT_V=2.12.1 SQLITE_V=3.40.1 PNG_V=1.6.39 ZLIB_V=1.2.13
EMCC_V=$(emcc --version 2>/dev/null | head -1 | sed -E 's/.* ([0-9]+\.[0-9]+\.[0-9]+).*/\1/')
CFLAGS_WEB="-Oz -flto"
FLAGS_TAG=$(echo "$CFLAGS_WEB" | tr -d ' =')
ROOT=${XDG_CACHE_HOME:-$HOME/.cache}/relic-skirmish
NAME=web-deps-emcc$EMCC_V$FLAGS_TAG-sdl$SDL2_V-ttf$TTF_V-ft$FT_V-sqlite$SQLITE_V-png$PNG_V-zlib$ZLIB_V
PREFIX=$ROOT/$NAME
if [ -f "$PREFIX/.complete" ]; then
  echo "$PREFIX"
  exit 0
fi

JOBS=${JOBS:-$(nproc)}
WORK=$ROOT/$NAME.work
rm -rf "$WORK" "$PREFIX"
mkdir -p "$WORK" "$PREFIX/lib" "$PREFIX/include"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
start=$(date +%s)
say() { echo "web-deps: $* ($(($(date +%s) - start)) s)" >&2; }

# --- sources, through a private apt configuration with deb-src entries ---
APTDIR=$ROOT/apt
mkdir -p "$APTDIR/lists/partial" "$APTDIR/cache/archives/partial" "$APTDIR/sources.list.d"
sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
  >"$APTDIR/sources.list.d/debian.sources"
cat >"$APTDIR/apt.conf" <<EOF
Dir::Etc::SourceList "/dev/null";
Dir::Etc::SourceParts "$APTDIR/sources.list.d";
Dir::State::Lists "$APTDIR/lists";
Dir::Cache "$APTDIR/cache";
EOF
export APT_CONFIG=$APTDIR/apt.conf
apt-get update -qq >&2

# Fetches and unpacks source package $1 of upstream version $2 into $WORK/$1. The mirror may lack
# the .dsc of the newest revision: revisions are tried newest first.
fetch() {
  local pkg=$1 upstream=$2 v
  for v in $(apt-cache showsrc "$pkg" | awk '/^Version:/ {print $2}' | sort -Vru); do
    case "$v" in *"$upstream"*) ;; *) continue ;; esac
    rm -rf "$WORK/dl" && mkdir -p "$WORK/dl"
    if (cd "$WORK/dl" && apt-get source -qq --download-only "$pkg=$v" >&2 2>/dev/null); then
      (cd "$WORK/dl" && dpkg-source -x --no-check ./*.dsc "$WORK/$pkg" >/dev/null)
      say "source $pkg $v"
      return 0
    fi
    say "source $pkg $v not on the mirror; trying an older revision"
  done
  echo "web-deps: no source of $pkg $upstream could be fetched" >&2
  exit 1
}

fetch zlib "$ZLIB_V"
fetch libpng1.6 "$PNG_V"
fetch freetype "$FT_V"
fetch sqlite3 "$SQLITE_V"
fetch libsdl2 "$SDL2_V"
fetch libsdl2-ttf "$TTF_V"

# Compiles the C files given into the static archive $1.
archive() {
  local out=$1
  shift
  local dir="$WORK/obj-$(basename "$out")" objs=() f
  mkdir -p "$dir"
  for f in "$@"; do objs+=("$dir/$(basename "${f%.c}").o"); done
  printf '%s\n' "$@" | xargs -P "$JOBS" -I{} sh -c \
    "emcc $CFLAGS_WEB ${EXTRA_CFLAGS:-} -c {} -o $dir/\$(basename {} .c).o" || exit 1
  emar rcs "$out" "${objs[@]}"
}

# --- zlib: its CMake wants a win32/ folder Debian's source lacks; compile its files directly ---
(
  cd "$WORK/zlib"
  sed -e 's/#ifdef HAVE_UNISTD_H.*/#if 1  \/* HAVE_UNISTD_H *\//' \
    -e 's/#ifdef HAVE_STDARG_H.*/#if 1  \/* HAVE_STDARG_H *\//' zconf.h.in >zconf.h
  EXTRA_CFLAGS="-I." archive "$PREFIX/lib/libz.a" adler32.c compress.c crc32.c deflate.c \
    gzclose.c gzlib.c gzread.c gzwrite.c infback.c inffast.c inflate.c inftrees.c trees.c \
    uncompr.c zutil.c
  cp zlib.h zconf.h "$PREFIX/include/"
)
say "zlib built"

# --- libpng: the prebuilt configuration header, the library's files compiled directly ---
(
  cd "$WORK/libpng1.6"
  cp scripts/pnglibconf.h.prebuilt pnglibconf.h
  EXTRA_CFLAGS="-I. -I$PREFIX/include -DPNG_ARM_NEON_OPT=0" archive "$PREFIX/lib/libpng.a" \
    png.c pngerror.c pngget.c pngmem.c pngpread.c pngread.c pngrio.c pngrtran.c pngrutil.c \
    pngset.c pngtrans.c pngwio.c pngwrite.c pngwtran.c pngwutil.c
  cp png.h pngconf.h pnglibconf.h "$PREFIX/include/"
)
say "libpng built"

# --- SQLite: the amalgamation made by its own build (needs tcl), compiled single-threaded ---
(
  cd "$WORK/sqlite3"
  ./configure >/dev/null 2>&1
  make -s sqlite3.c >/dev/null 2>&1
  EXTRA_CFLAGS="-DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0" \
    archive "$PREFIX/lib/libsqlite3.a" sqlite3.c
  cp sqlite3.h sqlite3ext.h "$PREFIX/include/"
)
say "sqlite built"

cmake_web() {
  local src=$1 build=$2
  shift 2
  emcmake cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$CFLAGS_WEB -DNDEBUG" -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF \
    "$@" >"$build.log" 2>&1 || { tail -30 "$build.log" >&2; exit 1; }
  cmake --build "$build" -j"$JOBS" >>"$build.log" 2>&1 || { tail -30 "$build.log" >&2; exit 1; }
  cmake --install "$build" >>"$build.log" 2>&1 || { tail -30 "$build.log" >&2; exit 1; }
}

cmake_web "$WORK/freetype" "$WORK/build-freetype" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON \
  -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include"
say "freetype built"

cmake_web "$WORK/libsdl2" "$WORK/build-sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
say "SDL2 built"

cmake_web "$WORK/libsdl2-ttf" "$WORK/build-ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" \
  -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2"
say "SDL2_ttf built"

# Header-only libraries come from Debian's -dev packages: copied, so that the wasm compiler never
# sees the system's own include folder.
cp -r /usr/include/glm /usr/include/nlohmann "$PREFIX/include/"

rm -rf "$WORK"
touch "$PREFIX/.complete"
say "all libraries in $PREFIX"
echo "$PREFIX"
