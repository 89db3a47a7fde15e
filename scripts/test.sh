#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors (the web
# page and the game for Windows too), checks the formatting and runs every
# test, the page's in Chromium and the Windows build's under wine among them;
# then runs each fuzz target for 30
# seconds (KESTOVAN_FUZZ_SECONDS sets another time) and every test again in a
# build with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-dependencies.sh play test web windows

build=${KESTOVAN_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTOVAN_WERROR=ON -DKESTOVAN_WEB=ON \
  -DKESTOVAN_WINDOWS=ON
cmake --build "$build"

scripts/check-format.sh

# The browser test's puppeteer-core, as its lock file pins it.
npm ci --prefix tests/programs/page --no-audit --no-fund

ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

fuzz/run.sh all "${KESTOVAN_FUZZ_SECONDS:-30}"

cmake --preset sanitize
cmake --build build-asan
ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
