#!/usr/bin/env bash
# Builds what the desktop builds take from a source of ours instead of Debian's binary packages,
# for the build machine: OpenAL Soft from Debian's source package with
# tools/patches/openal-soft-*.patch, with the ALSA, PulseAudio, wave-file and null outputs (ALSA
# and PulseAudio loaded when first used, as Debian builds it), and libzip, static, built as the
# Android build makes it. CMake finds them in ARCADE_HOST_DEPS (CMakeLists.txt).
#
#   tools/host-deps.sh [PREFIX]     (default: ~/.cache/arcade/deps-host)
#
# tools/deps.sh runs it. A second run with the same source version, compiler, script and patches
# does nothing: PREFIX/.deps-key holds what it was built from. Sources and the build go to
# PREFIX.work. Runs at once wait for each other.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(realpath -m "${1:-${XDG_CACHE_HOME:-$HOME/.cache}/arcade/deps-host}")
work=$prefix.work
say() { echo "host-deps: $*"; }

mkdir -p "$(dirname "$prefix")"
exec 9> "$prefix.lock"
flock 9

# apt-get source needs Debian's source lists: the same archives as the binary ones.
. "$here/deb-src.sh"
deb_src_lists host-deps openal-soft
dsc_of() { apt-get source --print-uris -qq "$1" 2>/dev/null | awk '$2 ~ /\.dsc$/ {print $2; exit}'; }
declare -A dsc
for p in openal-soft libzip; do
  d=$(dsc_of "$p" || true)
  [ -n "$d" ] || { echo "host-deps: apt-get source knows no $p" >&2; exit 1; }
  dsc[$p]=${d##*/}
done

# Debian's own compiler flags for the package, with -fcommon as its rules add (1.19 defines its
# ambisonic scale tables in a header).
# Asked from the work folder: the flags map the folder they are asked from, so asking from the
# caller's checkout would change the key with every checkout and rebuild the shared cache.
mkdir -p "$work"
cflags="$(cd "$work" && dpkg-buildflags --get CFLAGS) $(cd "$work" && dpkg-buildflags --get CPPFLAGS) -fcommon"
ldflags=$(cd "$work" && dpkg-buildflags --get LDFLAGS)
key=$({
  sha256sum < "$0"
  cat "$here"/patches/openal-soft-*.patch | sha256sum
  echo "${dsc[openal-soft]} ${dsc[libzip]} $cflags $ldflags"
  cc --version | head -n1
} | sha256sum | cut -d' ' -f1)
if [ -f "$prefix/.deps-key" ] && [ "$(cat "$prefix/.deps-key")" = "$key" ]; then
  exit 0
fi

if [ -d "$prefix" ] && [ ! -f "$prefix/.deps-key" ] && [ -n "$(ls -A "$prefix")" ]; then
  echo "host-deps: $prefix is not empty and was not made by this script; name another" >&2
  exit 1
fi
start=$SECONDS
say "building OpenAL Soft (${dsc[openal-soft]}, patched) and libzip (${dsc[libzip]}) into $prefix"
rm -rf "$prefix" "$work/build" "$work/src"
mkdir -p "$prefix" "$work/build" "$work/src"
echo incomplete > "$prefix/.deps-key"
log=$work/build.log
: > "$log"
logged() {
  if ! "$@" >> "$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "host-deps: failed: $* (log: $log)" >&2
    exit 1
  fi
}
# source_of PACKAGE: unpacks it under the work folder, prints its folder.
source_of() {
  mkdir -p "$work/src/$1"
  (cd "$work/src/$1" && logged apt-get source -qq "$1")
  find "$work/src/$1" -mindepth 1 -maxdepth 1 -type d | head -n1
}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# cmake_package NAME SOURCE_DIR [-DOPTION=VALUE ...]
cmake_package() {
  local name=$1 src=$2
  shift 2
  logged cmake -S "$src" -B "$work/build/$name" -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib "$@"
  logged cmake --build "$work/build/$name" -j "${JOBS:-$(nproc)}"
  logged cmake --install "$work/build/$name"
}

src=$(source_of openal-soft)
for p in "$here"/patches/openal-soft-*.patch; do
  logged patch -d "$src" -p1 -s --forward -i "$p"
done
cmake_package openal-soft "$src" -DLIBTYPE=SHARED \
  -DALSOFT_UTILS=OFF -DALSOFT_NO_CONFIG_UTIL=ON -DALSOFT_EXAMPLES=OFF -DALSOFT_TESTS=OFF \
  -DALSOFT_CONFIG=OFF -DALSOFT_HRTF_DEFS=OFF -DALSOFT_AMBDEC_PRESETS=OFF \
  -DALSOFT_REQUIRE_ALSA=ON -DALSOFT_REQUIRE_PULSEAUDIO=ON -DALSOFT_BACKEND_OSS=OFF \
  -DALSOFT_BACKEND_SOLARIS=OFF -DALSOFT_BACKEND_SNDIO=OFF -DALSOFT_BACKEND_QSA=OFF \
  -DALSOFT_BACKEND_PORTAUDIO=OFF -DALSOFT_BACKEND_JACK=OFF -DALSOFT_BACKEND_SDL2=OFF

# libzip static, with the system's zlib and as the Android build makes it: stored and deflated
# entries only, no encryption. Debian's shared one brings libcrypto, bzip2, lzma and zstd into
# every process for archives that never use them.
src=$(source_of libzip)
cmake_package libzip "$src" -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
  -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_OPENSSL=OFF -DENABLE_GNUTLS=OFF \
  -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF \
  -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
rm -rf "$prefix/bin" "$prefix/share"
printf "openal-soft %s\nlibzip %s\n" "${dsc[openal-soft]}" "${dsc[libzip]}" > "$prefix/deps.txt"
echo "$key" > "$prefix/.deps-key"
say "done in $((SECONDS - start)) s: $prefix"
