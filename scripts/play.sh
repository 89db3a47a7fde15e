#!/usr/bin/env bash
# Installs what is missing of the packages that building and playing need
# (scripts/packages/play.txt), builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-dependencies.sh play

build=${KESTOVAN_BUILD_DIR:-build-play}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTOVAN_TESTS=OFF -DKESTOVAN_BENCHMARKS=OFF
cmake --build "$build" --target kestovan
exec "$build/programs/window/kestovan"
