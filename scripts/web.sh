#!/usr/bin/env bash
# Installs what is missing, builds the game's web page (programs/page/) and serves it
# on 127.0.0.1 with Python's http.server, which prints the address to open.
#
#   scripts/web.sh [--port PORT]   build and serve the page (port 8000 unless given)
#   scripts/web.sh --build DIR     only build the page's folder into DIR, to host elsewhere
set -euo pipefail

usage() {
  echo "usage: scripts/web.sh [--port PORT] | --build DIR" >&2
  exit 2
}

port=8000
target=
case ${1:-} in
  "") ;;
  --port) [ $# -eq 2 ] && [[ $2 =~ ^[0-9]+$ ]] || usage; port=$2 ;;
  --build) [ $# -eq 2 ] && [ -n "$2" ] || usage; target=$(realpath -m -- "$2") ;;
  *) usage ;;
esac
cd "$(dirname "$0")/.."

scripts/install-dependencies.sh play web

build=${KESTOVAN_BUILD_DIR:-build-web}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTOVAN_TESTS=OFF -DKESTOVAN_BENCHMARKS=OFF \
  -DKESTOVAN_SDL=OFF -DKESTOVAN_WEB=ON
cmake --build "$build" --target kestovan_web_page
page=$(sed -n 's/^KESTOVAN_WEB_PAGE:INTERNAL=//p' "$build/CMakeCache.txt")

if [ -n "$target" ]; then
  mkdir -p -- "$target"
  cp -R -- "$page"/. "$target"/
  echo "web.sh: the page is in $target"
  exit 0
fi
exec python3 -m http.server --bind 127.0.0.1 --directory "$page" "$port"
