#!/usr/bin/env bash
# Installs what is missing, cross-builds the game for 64-bit Windows and packs
# kestovan-windows-x86_64.zip: kestovan.exe, kestovan-replay.exe, a README for
# Windows players and the licences of what they are built of.
#
#   scripts/windows.sh         builds build-windows/kestovan-windows-x86_64.zip
#   scripts/windows.sh DIR     builds it into DIR
set -euo pipefail
[ $# -le 1 ] || { echo "usage: scripts/windows.sh [DIR]" >&2; exit 2; }
target=${1:+$(realpath -m -- "$1")}
cd "$(dirname "$0")/.."

scripts/install-dependencies.sh play windows

build=${KESTOVAN_BUILD_DIR:-build-windows}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTOVAN_TESTS=OFF -DKESTOVAN_BENCHMARKS=OFF \
  -DKESTOVAN_WEB=OFF -DKESTOVAN_WINDOWS=ON > /dev/null
cmake --build "$build" --target kestovan_windows_build
zip=$(sed -n 's/^KESTOVAN_WINDOWS_ZIP:INTERNAL=//p' "$build/CMakeCache.txt")

target=${target:-$build}
mkdir -p -- "$target"
cp -- "$zip" "$target"/
echo "windows.sh: the game for Windows is $target/$(basename "$zip")"
