#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
# Does nothing when they are all present; runs as root (or through sudo).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config util-linux
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libicu-dev libglpk-dev libsodium-dev
  qt6-base-dev qt6-translations-l10n libgl-dev
  xvfb xauth x11-apps x11-utils imagemagick
  xdg-utils
  python3 python3-xlrd
  libreoffice-calc-nogui poppler-utils
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
