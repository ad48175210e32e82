#!/usr/bin/env bash
# Builds the library's native dependencies for a target machine, from Debian's source packages
# (apt-get source), into PREFIX, for the CMake toolchain file given: the NDK's on a developer's
# machine, tools/aarch64-linux-gnu.cmake in CI (docs/android.md).
#
#   tools/android-deps.sh TOOLCHAIN.cmake PREFIX [-DVAR=VALUE ...]
#
# The -D arguments go to every CMake step (and to the toolchain probe): for the NDK,
# -DANDROID_ABI=arm64-v8a -DANDROID_PLATFORM=android-24 -DANDROID_STL=c++_shared.
#
# Static: jansson (MIT), SQLite (public domain), FreeType (FTL), libzip (BSD) and its zlib.
# Shared, as their LGPL asks: libplist, OpenAL Soft (with tools/patches/openal-soft-*.patch) and
# libmpg123. Off Android, also what the NDK
# provides on Android: libglvnd's GLESv2 (shared) and Android's jni.h (Debian's
# android-libnativehelper-dev). The stb headers go to PREFIX/include/stb.
#
# A second run with the same package versions, toolchain, arguments and script does nothing:
# PREFIX/.deps-key holds what it was built from. Sources and build folders go to PREFIX.work
# (ARCADE_DEPS_WORK), logs to PREFIX.work/logs.
set -euo pipefail

usage() {
  sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}
[ $# -ge 2 ] || usage
toolchain=$(realpath "$1")
prefix=$(realpath -m "$2")
shift 2
extra=("$@")
[ -f "$toolchain" ] || { echo "android-deps: no toolchain file $toolchain" >&2; exit 2; }
work=$(realpath -m "${ARCADE_DEPS_WORK:-$prefix.work}")
jobs=${JOBS:-$(nproc)}
here=$(cd "$(dirname "$0")" && pwd)

say() { echo "android-deps: $*"; }

# The build machine's tools: apt-get source, autotools for libplist, SQLite and libglvnd.
tools=(dpkg-dev patch autoconf automake libtool pkg-config tcl cmake ninja-build python3 build-essential
  android-libnativehelper-dev)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 "$@"; }
if [ ${#missing[@]} -gt 0 ]; then
  [ "$(id -u)" -eq 0 ] || { echo "android-deps: missing (install as root): ${missing[*]}" >&2; exit 1; }
  say "installing ${missing[*]}"
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# apt-get source needs Debian's source lists: the same archives as the binary ones.
. "$here/deb-src.sh"
deb_src_lists android-deps jansson

mkdir -p "$work/logs"

# What the toolchain file makes of itself: compilers, tools, flags and the target's triple, for
# the packages that configure with autotools.
probe=$work/probe
mkdir -p "$probe/src"
cat > "$probe/src/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.22)
project(probe C CXX)
string(TOUPPER "${CMAKE_BUILD_TYPE}" type)
set(cflags "${CMAKE_C_FLAGS} ${CMAKE_C_FLAGS_${type}}")
set(cxxflags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${type}}")
set(ldflags "${CMAKE_SHARED_LINKER_FLAGS}")
set(target "")
if(CMAKE_C_COMPILER_TARGET)
  set(target "${CMAKE_C_COMPILER_TARGET}")
  if(CMAKE_C_COMPILER_ID MATCHES "Clang")
    set(cflags "--target=${target} ${cflags}")
    set(cxxflags "--target=${target} ${cxxflags}")
    set(ldflags "--target=${target} ${ldflags}")
  endif()
endif()
if(CMAKE_SYSROOT)
  set(cflags "--sysroot=${CMAKE_SYSROOT} ${cflags}")
  set(cxxflags "--sysroot=${CMAKE_SYSROOT} ${cxxflags}")
  set(ldflags "--sysroot=${CMAKE_SYSROOT} ${ldflags}")
endif()
if(NOT target)
  execute_process(COMMAND ${CMAKE_C_COMPILER} -dumpmachine OUTPUT_VARIABLE target
    OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
# aarch64-none-linux-android24 -> aarch64-linux-android, as config.sub knows it.
string(REPLACE "-none-" "-" host "${target}")
string(REGEX REPLACE "android[0-9]+$" "android" host "${host}")
set(android 0)
if(ANDROID)
  set(android 1)
endif()
file(WRITE ${OUT} "CC='${CMAKE_C_COMPILER}'\nCXX='${CMAKE_CXX_COMPILER}'\nAR='${CMAKE_AR}'\n"
  "RANLIB='${CMAKE_RANLIB}'\nSTRIP='${CMAKE_STRIP}'\nNM='${CMAKE_NM}'\nCFLAGS='${cflags}'\n"
  "CXXFLAGS='${cxxflags}'\nLDFLAGS='${ldflags}'\nHOST='${host}'\nANDROID_TARGET=${android}\n"
  "COMPILER='${CMAKE_C_COMPILER_ID} ${CMAKE_C_COMPILER_VERSION} ${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}'\n")
EOF
rm -rf "$probe/build"
if ! cmake -S "$probe/src" -B "$probe/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release "${extra[@]}" -DOUT="$probe/toolchain.env" \
    > "$work/logs/probe.log" 2>&1; then
  cat "$work/logs/probe.log" >&2
  echo "android-deps: the toolchain file $toolchain does not configure" >&2
  exit 1
fi
# shellcheck disable=SC1091
. "$probe/toolchain.env"

packages=(zlib jansson sqlite3 freetype libzip libplist openal-soft mpg123 libstb)
[ "$ANDROID_TARGET" = 1 ] || packages+=(libglvnd)

# Each package's source as apt-get source would fetch it now (its .dsc names the version).
declare -A dsc
for p in "${packages[@]}"; do
  d=$(apt-get source --print-uris -qq "$p" | awk '$2 ~ /\.dsc$/ {print $2; exit}' || true)
  [ -n "$d" ] || { echo "android-deps: apt-get source knows no $p" >&2; exit 1; }
  dsc[$p]=${d##*/}
done
key=$({
  sha256sum < "$0"
  sha256sum < "$toolchain"
  cat "$here"/patches/*.patch | sha256sum
  printf '%s\n' "${extra[@]}" "$COMPILER" "$CC" "$CXX" "$HOST"
  for p in "${packages[@]}"; do echo "${dsc[$p]}"; done
} | sha256sum | cut -d' ' -f1)
if [ -f "$prefix/.deps-key" ] && [ "$(cat "$prefix/.deps-key")" = "$key" ]; then
  say "$prefix is up to date ($HOST; ${dsc[*]})"
  exit 0
fi

# The prefix is made anew: only one this script made (or an empty folder) is removed.
if [ -d "$prefix" ] && [ ! -f "$prefix/.deps-key" ] && [ -n "$(ls -A "$prefix")" ]; then
  echo "android-deps: $prefix is not empty and was not made by this script; name another" >&2
  exit 1
fi
say "building for $HOST ($COMPILER) into $prefix"
rm -rf "$prefix" "$work/build"
mkdir -p "$prefix/lib/pkgconfig" "$prefix/include" "$work/src" "$work/build"
echo incomplete > "$prefix/.deps-key"  # ours, though a failed run leaves it half made

# The unpacked source of package $1 (fetched once per version).
source_of() {
  local d=$work/src/${dsc[$1]%.dsc}
  if [ ! -f "$d/.unpacked" ]; then
    rm -rf "$d"
    mkdir -p "$d"
    (cd "$d" && apt-get source -qq "$1" > "$work/logs/source-$1.log" 2>&1) || {
      cat "$work/logs/source-$1.log" >&2
      echo "android-deps: apt-get source $1 failed" >&2
      exit 1
    }
    touch "$d/.unpacked"
  fi
  find "$d" -mindepth 1 -maxdepth 1 -type d | head -n1
}

# A copy of package $1's source at $2 with our patches to it (tools/patches/$1-*.patch) applied.
patched_source() {
  local d=$work/build/$1-src p
  rm -rf "$d"
  cp -a "$2" "$d"
  for p in "$here"/patches/"$1"-*.patch; do
    patch -d "$d" -p1 -s --forward < "$p" >> "$work/logs/$1.log" 2>&1 || {
      echo "android-deps: $p does not apply to $1" >&2
      exit 1
    }
  done
  echo "$d"
}

# Runs a step with its output in a log, shown when it fails.
logged() {
  local log=$work/logs/$1.log
  shift
  if ! "$@" >> "$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "android-deps: failed: $* (log: $log)" >&2
    exit 1
  fi
}

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

# cmake_package NAME SOURCE_DIR [-DOPTION=VALUE ...]
cmake_package() {
  local name=$1 src=$2
  shift 2
  say "$name"
  logged "$name" cmake -S "$src" -B "$work/build/$name" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" "${extra[@]}" "${launcher[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON "$@"
  logged "$name" cmake --build "$work/build/$name" -j "$jobs"
  logged "$name" cmake --install "$work/build/$name"
}

# autotools_package NAME SOURCE_DIR [configure options ...]
autotools_package() {
  local name=$1 src=$2 b=$work/build/$1
  shift 2
  say "$name"
  if [ ! -x "$src/configure" ]; then
    (cd "$src" && logged "$name" autoreconf -fi)
  fi
  mkdir -p "$b"
  (cd "$b" && logged "$name" "$src/configure" --host="$HOST" --build="$(cc -dumpmachine)" \
    --prefix="$prefix" --libdir="$prefix/lib" --with-pic \
    CC="$CC" CXX="$CXX" AR="$AR" RANLIB="$RANLIB" STRIP="$STRIP" NM="$NM" \
    CFLAGS="$CFLAGS" CXXFLAGS="$CXXFLAGS" LDFLAGS="$LDFLAGS" \
    PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH= "$@")
  if [ "$ANDROID_TARGET" = 1 ] && [ -f "$b/libtool" ]; then
    # An APK carries lib*.so alone: shared libraries get no version in their name.
    sed -i -e 's/^soname_spec=.*/soname_spec="\\$libname\\$shared_ext"/' \
      -e 's/^library_names_spec=.*/library_names_spec="\\$libname\\$shared_ext"/' "$b/libtool"
  fi
  if declare -F "before_make_$name" >/dev/null; then "before_make_$name" "$b"; fi
  logged "$name" make -C "$b" -j "$jobs"
  logged "$name" make -C "$b" install
}

# Debian's SQLite builds its parser generator for the target (to ship it); the build runs it, so
# the build machine's copy stands in for it.
before_make_sqlite3() {
  logged sqlite3 make -C "$1" lemon-for-build
  cp "$1/lemon-for-build" "$1/lemon"
}

say zlib
src=$(source_of zlib)
# zlib's own configure (Debian's source has no win32/ folder, which its CMake build needs), in a
# copy of the source: it builds where it is configured.
rm -rf "$work/build/zlib"
cp -a "$src" "$work/build/zlib"
(cd "$work/build/zlib" && logged zlib env CHOST="$HOST" CC="$CC" AR="$AR" RANLIB="$RANLIB" \
  CFLAGS="$CFLAGS -fPIC" LDFLAGS="$LDFLAGS" ./configure --static --prefix="$prefix" \
  --libdir="$prefix/lib")
logged zlib make -C "$work/build/zlib" -j "$jobs" libz.a
logged zlib make -C "$work/build/zlib" install

src=$(source_of jansson)
cmake_package jansson "$src" -DJANSSON_BUILD_SHARED_LIBS=OFF -DJANSSON_BUILD_DOCS=OFF \
  -DJANSSON_EXAMPLES=OFF -DJANSSON_WITHOUT_TESTS=ON

src=$(source_of sqlite3)
autotools_package sqlite3 "$src" --disable-shared --enable-static --disable-tcl \
  --disable-readline --disable-editline --enable-threadsafe BUILD_CC=cc BUILD_CFLAGS=-O2

src=$(source_of freetype)
# FreeType's gzip support takes the zlib above (its own copy would clash with it in a link).
cmake_package freetype "$src" -DBUILD_SHARED_LIBS=OFF -DFT_REQUIRE_ZLIB=ON \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

src=$(source_of libzip)
cmake_package libzip "$src" -DBUILD_SHARED_LIBS=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" \
  -DZLIB_INCLUDE_DIR="$prefix/include" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
  -DENABLE_OPENSSL=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF \
  -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF \
  -DBUILD_DOC=OFF

src=$(source_of libplist)
autotools_package libplist "$src" --enable-shared --disable-static --without-cython

src=$(source_of openal-soft)
src=$(patched_source openal-soft "$src")
# 1.19 defines its ambisonic scale tables in a header: -fcommon, as compilers defaulted to before.
cmake_package openal-soft "$src" -DCMAKE_C_FLAGS=-fcommon -DLIBTYPE=SHARED -DALSOFT_UTILS=OFF -DALSOFT_NO_CONFIG_UTIL=ON \
  -DALSOFT_EXAMPLES=OFF -DALSOFT_TESTS=OFF -DALSOFT_CONFIG=OFF -DALSOFT_HRTF_DEFS=OFF \
  -DALSOFT_AMBDEC_PRESETS=OFF

src=$(source_of mpg123)
cmake_package mpg123 "$src/ports/cmake" -DBUILD_SHARED_LIBS=ON -DBUILD_PROGRAMS=OFF \
  -DBUILD_LIBOUT123=OFF -DNETWORK=OFF

if [ "$ANDROID_TARGET" != 1 ]; then
  src=$(source_of libglvnd)
  autotools_package libglvnd "$src" --disable-x11 --disable-glx --disable-egl --disable-gles1 \
    --enable-gles2
fi

if [ "$ANDROID_TARGET" != 1 ]; then
  # Android's own jni.h (Debian's android-libnativehelper-dev), which the NDK has on Android.
  cp /usr/include/android/nativehelper/jni.h "$prefix/include/"
fi

say "stb"
src=$(source_of libstb)
mkdir -p "$prefix/include/stb"
cp "$src"/stb_image.h "$src"/stb_image_write.h "$src"/stb_rect_pack.h "$prefix/include/stb/"

# Build tools' files that a prefix of libraries has no use for.
rm -rf "$prefix/share/man" "$prefix/share/doc" "$prefix/bin"
for p in "${packages[@]}"; do echo "$p ${dsc[$p]}"; done > "$prefix/deps.txt"
echo "$key" > "$prefix/.deps-key"
say "done: $prefix (sources: $prefix/deps.txt)"
