# Sourced by the scripts that build from Debian's source packages (tools/host-deps.sh,
# tools/android-deps.sh).

# deb_src_lists WHO PACKAGE: apt-get source knows PACKAGE afterwards. When apt has no source
# lines, adds them for the same archives as the binary ones (as root).
deb_src_lists() {
  local who=$1 probe=$2 list=/etc/apt/sources.list.d/arcade-deb-src.sources
  apt-get source --print-uris -qq "$probe" >/dev/null 2>&1 && return 0
  [ "$(id -u)" -eq 0 ] || { echo "$who: no deb-src lines for apt (add them as root)" >&2; exit 1; }
  echo "$who: adding Debian's source archives ($list)"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$list"
  else
    grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > "${list%.sources}.list"
  fi
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 update -qq
}
