#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing need,
# skipping those already installed. The lists named add theirs:
#
#   scripts/install-dependencies.sh [LIST...]   scripts/packages/LIST.txt, e.g. web
set -euo pipefail
lists=$(cd "$(dirname "$0")/packages" && pwd)

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libfreetype-dev fonts-pc libpng-dev libgif-dev
  googletest libgtest-dev libbenchmark-dev
  clang-format clang-tidy
  clang libclang-rt-dev llvm  # the fuzz targets; llvm-symbolizer for sanitizer reports
  xvfb xauth xdotool imagemagick
  desktop-file-utils man-db dpkg-dev file
)

for list in "$@"; do
  [ -e "$lists/$list.txt" ] || { echo "install-dependencies.sh: no package list $list" >&2; exit 2; }
  # Every word before a "#".
  read -r -a listed <<< "$(sed 's/#.*//' "$lists/$list.txt" | tr '\n' ' ')"
  packages+=("${listed[@]}")
done

# Installed, or provided by an installed package: a Node.js from elsewhere
# provides npm, and installing Debian's npm would remove it.
installed() {
  dpkg-query -W -f='${Status}' "$1" 2> /dev/null | grep -q 'install ok installed' && return 0
  dpkg-query -W -f='${db:Status-Abbrev} ${Provides}\n' 2> /dev/null | grep -Eq "^ii .*[ ,]$1( |,|$)"
}

missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
