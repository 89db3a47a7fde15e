#!/bin/sh
# Replays one recorded game and compares its summary line, trace, final
# picture and the pictures it showed tick by tick with what the game was
# recorded to give.
#
#   check_golden.sh REPLAY PICTURE_DIGESTS GOLDEN_FOLDER NAME
#
# NAME.keys holds the keys, NAME.expected the start time, the expected
# summary line, the SHA-256 sum of the trace, the digest of the final picture
# and a "shown" line for every picture shown, each picture by its pixels
# (PICTURE_DIGESTS, the picture_digests program of this folder, which reads
# the replay's PNGs); scripts/golden.sh writes NAME.expected anew and says
# where a game changed.
set -eu
replay=$1
digests=$2
folder=$3
name=$4

expected() { sed -n "s/^$1 //p" "$folder/$name.expected"; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
"$replay" --start "$(expected start)" --keys "$folder/$name.keys" --trace "$work/trace.jsonl" \
  --final "$work/final.png" --frames "$work/frames" > "$work/summary" || status=$?
[ "$status" -le 1 ] || { echo "$name: the replay ended with $status"; exit 1; }

failed=0
check() {
  if [ "$2" != "$(expected "$1")" ]; then
    echo "$name: the $1 is $2, not $(expected "$1")"
    failed=1
  fi
}
check summary "$(cat "$work/summary")"
check trace "$(sha256sum < "$work/trace.jsonl" | cut -d' ' -f1)"
check final "$("$digests" "$work/final.png")"

grep '^shown ' "$folder/$name.expected" > "$work/expected-shown" || true
"$digests" --shown "$work/frames" > "$work/shown"
tick=$(sh "$folder/first_difference.sh" "$work/expected-shown" "$work/shown")
if [ -n "$tick" ]; then
  echo "$name: the picture shown at tick $tick is not the one recorded"
  failed=1
fi
[ "$failed" = 0 ] || echo "$name: scripts/golden.sh shows where it changed and records it anew"
exit "$failed"
