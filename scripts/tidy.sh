#!/usr/bin/env bash
# Runs clang-tidy's bugprone and performance checks (.clang-tidy) over the
# project's sources, using the compile commands of a configured build.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${KESTOVAN_BUILD_DIR:-build}
[ -f "$build/compile_commands.json" ] || cmake -S . -B "$build" -G Ninja
cmake --build "$build"  # the generated glyph tables must exist
# GCC's warning options are unknown to clang, which clang-tidy is built on.
run-clang-tidy -p "$build" -quiet -j "$(nproc)" -extra-arg=-Wno-unknown-warning-option \
  "$(pwd)/(src|programs|tests|bench|fuzz)/"
