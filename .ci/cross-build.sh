#!/usr/bin/env bash
# The Android build as an NDK would make it, with Debian's aarch64 cross compilers and a toolchain
# file with the NDK's find settings (tools/aarch64-linux-gnu.cmake): the native dependencies from
# Debian's sources (tools/android-deps.sh, cached between runs), then games_jni and the assets in
# one tree (preset aarch64-linux), then what an app needs of libgames_jni.so: machine code for
# the target, its JNI entry points alone exported, pages aligned for 16 KB (readelf), and the
# asset tools made for the build machine.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
missing=()
for p in g++-aarch64-linux-gnu binutils-aarch64-linux-gnu; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "cross-build: installing ${missing[*]}"
  apt-get -o DPkg::Lock::Timeout=300 update -qq
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y -qq \
    --no-install-recommends "${missing[@]}" >/dev/null
fi
export ARCADE_DEPS_PREFIX=${ARCADE_DEPS_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/arcade/deps-aarch64-linux-gnu}
nice tools/android-deps.sh tools/aarch64-linux-gnu.cmake "$ARCADE_DEPS_PREFIX"
deps=$SECONDS
cmake --preset aarch64-linux >/dev/null
nice cmake --build --preset aarch64-linux -j "$(nproc)"
lib=build/aarch64-linux/proj.android/libgames_jni.so
machine() { readelf -h "$1" | sed -n 's/^ *Machine: *//p'; }
[ "$(machine "$lib")" = AArch64 ] || { echo "cross-build: $lib is not AArch64 code" >&2; exit 1; }
tool=build/aarch64-linux/host-tools/atlas_pack
[ "$(machine "$tool")" = "$(machine /bin/sh)" ] || {
  echo "cross-build: $tool is not built for the build machine" >&2
  exit 1
}
[ -f build/aarch64-linux/publish/resources-iphonehd/sheets.atlas ] || {
  echo "cross-build: no published assets" >&2
  exit 1
}
cmake -DLIB="$lib" -P tests/android/CheckJniLibrary.cmake
readelf -d "$lib" | grep NEEDED
echo "cross-build: passed in $((SECONDS - start)) s (dependencies $((deps - start)) s)"
