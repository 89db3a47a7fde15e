#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing need,
# skipping those already installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libfreetype-dev fonts-pc libpng-dev libgif-dev
  googletest libgtest-dev libbenchmark-dev
  clang-format clang-tidy
  clang libclang-rt-dev llvm  # the fuzz targets; llvm-symbolizer for sanitizer reports
  xvfb xauth xdotool imagemagick
  desktop-file-utils appstream man-db dpkg-dev file
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
