#!/bin/sh
# Every recorded game of GOLDEN_FOLDER, played by the WebAssembly build under
# node and by this machine's build, shows the same picture at every tick.
#
#   same_games_test.sh DIGEST WASM_DIGEST_JS GOLDEN_FOLDER
#
# Exits 77 (skipped) when node is missing.
set -eu
native=$1
wasm=$2
folder=$3
if ! command -v node > /dev/null; then
  echo "same_games_test.sh: node is missing: skipped"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for keys in "$folder"/*.keys; do
  name=$(basename "$keys" .keys)
  start=$(sed -n 's/^start //p' "$folder/$name.expected")
  "$native" "$start" "$keys" > "$work/native"
  node "$wasm" "$start" "$keys" > "$work/wasm"
  if cmp -s "$work/native" "$work/wasm"; then
    echo "$name: the same at every one of its $(grep -c '^tick' "$work/native") ticks"
  else
    echo "$name: the WebAssembly build differs, first at: $(diff "$work/native" "$work/wasm" | sed -n 2p)"
    failed=1
  fi
done
exit $failed
