#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors, checks
# the formatting and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-dependencies.sh

build=${KESTOVAN_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTOVAN_WERROR=ON
cmake --build "$build"

scripts/check-format.sh

ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
