#!/usr/bin/env bash
# Plays a long series of random whole games headless and checks every frame:
#   scripts/random-games.sh [--sanitize] [COUNT [FIRST]]
# COUNT games (10000 unless given) numbered from FIRST (0 unless given); a
# game's number decides its start time and keys, so any game can be played
# again alone. --sanitize plays them in the sanitizer build (build-asan).
set -euo pipefail
cd "$(dirname "$0")/.."

preset=default
build=build
if [ "${1:-}" = --sanitize ]; then
  preset=sanitize
  build=build-asan
  shift
fi
count=${1:-10000}
first=${2:-0}
if ! [[ $count =~ ^[0-9]+$ && $first =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/random-games.sh [--sanitize] [COUNT [FIRST]]" >&2
  exit 2
fi

cmake --preset "$preset" >/dev/null
cmake --build "$build" --target random_games_tests
KESTOVAN_RANDOM_GAMES=$count KESTOVAN_RANDOM_GAMES_FIRST=$first "$build/tests/game/random_games_tests"
