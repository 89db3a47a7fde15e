#!/usr/bin/env bash
# Installs what is missing of the packages that building and playing need
# (scripts/packages/play.txt), builds the game, kestovan-replay and the manual
# pages outside the checkout (in ~/.cache/kestovan/build-play, under
# XDG_CACHE_HOME when that is set; KESTOVAN_BUILD_DIR names another folder),
# says where they are, and starts the game with the arguments given, whose
# files are named from where the script was called:
#
#   scripts/play.sh [KESTOVAN OPTION...]     e.g. scripts/play.sh --record game.keys
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)

"$source/scripts/install-dependencies.sh" play

cache=${XDG_CACHE_HOME:-}
[[ $cache == /* ]] || cache=${HOME:?"play.sh: neither XDG_CACHE_HOME nor HOME names a folder to build in"}/.cache
build=${KESTOVAN_BUILD_DIR:-$cache/kestovan/build-play}
cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTOVAN_TESTS=OFF -DKESTOVAN_BENCHMARKS=OFF \
  -DKESTOVAN_WEB=OFF -DKESTOVAN_WINDOWS=OFF > /dev/null
cmake --build "$build"

echo "play.sh: the game is $build/programs/window/kestovan, the replay tool $build/programs/replay/kestovan-replay," \
  "their manual pages $build/packaging/*.6 (man -l FILE); cmake --install $build, as root or through sudo," \
  "puts them on the PATH"
exec "$build/programs/window/kestovan" "$@"
