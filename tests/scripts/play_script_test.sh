#!/usr/bin/env bash
# scripts/play.sh run from a folder of the player's: it builds outside the
# checkout (in the cache folder of the player's home), writes nothing into
# the checkout, and starts the game in the player's folder with the
# arguments as given, so that their file names are the player's. cmake and
# the game are stand-ins that write down how they were called; the packages
# must be installed already, as the tests' are.
#
#   play_script_test.sh SOURCE_DIR
set -euo pipefail

source=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "play_script_test.sh: $*" >&2
  exit 1
}

mkdir -p "$work/bin" "$work/home" "$work/player"
# The stand-in cmake makes the "game" in the build folder it is given.
cat > "$work/bin/cmake" << 'STANDIN'
#!/bin/sh
echo "$*" >> "$WORK/cmake.log"
while [ $# -gt 0 ]; do
  if [ "$1" = -B ]; then
    mkdir -p "$2/programs/window"
    printf '#!/bin/sh\n{ pwd; echo "$*"; } > "$WORK/game.log"\n' > "$2/programs/window/kestovan"
    chmod +x "$2/programs/window/kestovan"
  fi
  shift
done
STANDIN
chmod +x "$work/bin/cmake"

touch "$work/before"
(cd "$work/player" && env -u XDG_CACHE_HOME -u KESTOVAN_BUILD_DIR PATH="$work/bin:$PATH" HOME="$work/home" \
  WORK="$work" "$source/scripts/play.sh" --record "my game.keys" > "$work/play.out") || fail "play.sh failed"

build=$work/home/.cache/kestovan/build-play
grep -qF -- "-S $source -B $build " "$work/cmake.log" || fail "play.sh did not build in $build: $(cat "$work/cmake.log")"
[ "$(sed -n 1p "$work/game.log")" = "$work/player" ] || fail "the game did not start in the player's folder"
[ "$(sed -n 2p "$work/game.log")" = "--record my game.keys" ] || fail "the game got \"$(sed -n 2p "$work/game.log")\""
# Nothing in the checkout is newer than the run, build folders aside.
written=$(find "$source" -mindepth 1 \( -path "$source/.git" -o -path "$source/build*" -o -name node_modules \) -prune \
  -o -newer "$work/before" -print)
[ -z "$written" ] || fail "play.sh wrote into the checkout: $written"
echo "play_script_test.sh: built in $build, the game started in the player's folder"
