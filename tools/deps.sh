#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the assets need, when any is missing, then
# builds what the desktop builds take from a source of ours (tools/host-deps.sh: OpenAL Soft
# patched, libzip static).
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build ccache pkg-config python3
  dpkg-dev patch libasound2-dev libpulse-dev
  libjansson-dev libplist-dev libsqlite3-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libsdl2-dev libmpg123-dev libfreetype-dev libstb-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  librsvg2-bin sox libsox-fmt-mp3 lame fonts-dejavu-core fonts-wqy-microhei fonts-bebas-neue
  default-jdk-headless xvfb xauth openbox
  clang clang-format libclang-rt-14-dev
  love
  android-libnativehelper-dev android-liblog-dev
  aapt zipalign apksigner android-framework-res unzip proguard-cli
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages (run as root to install): ${missing[*]}" >&2
    exit 1
  fi
  echo "installing: ${missing[*]}"
  apt-get -o DPkg::Lock::Timeout=300 update -qq
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
bash "$(dirname "$0")/host-deps.sh"
