#!/usr/bin/env bash
# Installs what is missing of the packages that building and playing need
# (scripts/packages/play.txt), builds the game, kestovan-replay and the manual
# pages, says where they are, and starts the game with the arguments given:
#
#   scripts/play.sh [KESTOVAN OPTION...]     e.g. scripts/play.sh --record game.keys
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-dependencies.sh play

build=${KESTOVAN_BUILD_DIR:-build-play}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTOVAN_TESTS=OFF -DKESTOVAN_BENCHMARKS=OFF \
  -DKESTOVAN_WEB=OFF -DKESTOVAN_WINDOWS=OFF > /dev/null
cmake --build "$build"

echo "play.sh: the game is $build/programs/window/kestovan, the replay tool $build/programs/replay/kestovan-replay," \
  "their manual pages $build/packaging/*.6 (man -l FILE); sudo cmake --install $build puts them on the PATH"
exec "$build/programs/window/kestovan" "$@"
