#!/usr/bin/env bash
# Installs what the console needs to build, run and test on Debian 12 (with --bench, what the
# benchmarks need as well). Safe to run again; quick when everything is in place.
set -euo pipefail
cd "$(dirname "$0")/.."

FA_VERSION=6.7.2
PACKAGES=(
  build-essential cmake ninja-build ccache mold pkg-config clang libclang-rt-14-dev clang-format-14
  qt6-base-dev qt6-svg-dev qt6-qpa-plugins libqt6svg6 libgl-dev qt6-image-formats-plugins
  qcoro-qt6-dev libboost-json1.81-dev qtkeychain-qt6-dev
  xvfb xauth fonts-dejavu-core ca-certificates faketime
  fonts-noto-color-emoji fonts-noto-cjk
  dbus dbus-bin at-spi2-core python3-pyatspi xdotool
  desktop-file-utils appstream
)
# The benchmarks (scripts/bench) need Google Benchmark too.
if [[ ${1:-} == --bench ]]; then
  PACKAGES+=(libbenchmark-dev util-linux)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm fetches the icon font; any npm will do, Debian's when none is there.
command -v npm >/dev/null || missing+=(npm)

if ((${#missing[@]})); then
  if [[ $(id -u) -eq 0 ]]; then
    SUDO=()
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    SUDO=(sudo -n)
  else
    echo "setup: these Debian packages are missing: ${missing[*]}" >&2
    echo "setup: installing them needs root or sudo; run this script as root, or with sudo rights." >&2
    exit 1
  fi
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get update -qq
  "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

font_dir=.deps/fontawesome
if [[ ! -f $font_dir/fa-solid-900.ttf || "$(cat $font_dir/VERSION 2>/dev/null)" != "$FA_VERSION" ]]; then
  echo "setup: fetching the Font Awesome Free $FA_VERSION solid font"
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  (cd "$tmp" && npm pack --silent "@fortawesome/fontawesome-free@$FA_VERSION" >/dev/null)
  tar -xzf "$tmp"/fortawesome-fontawesome-free-*.tgz -C "$tmp" package/webfonts/fa-solid-900.ttf package/LICENSE.txt
  mkdir -p "$font_dir"
  cp "$tmp/package/webfonts/fa-solid-900.ttf" "$tmp/package/LICENSE.txt" "$font_dir/"
  echo "$FA_VERSION" > "$font_dir/VERSION"
fi
