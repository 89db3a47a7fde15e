#!/usr/bin/env bash
# Records the games of tests/golden anew with the working tree's replay tool,
# and says, for every game that changed since a base revision (HEAD unless
# given), what changed first: the summary line, the first frame and field of
# the trace, the first pixel of the final picture, the first tick that showed
# another picture. Pictures are compared by their pixels, both runs' read by
# the working tree's picture_digests, so that a change of the PNG encoder
# alone changes no game.
#
#   scripts/golden.sh [--base REVISION]
#
# The base revision's replay tool is built from its sources in
# build-golden-base/; commit the new NAME.expected files with the change that
# moved them.
set -euo pipefail
cd "$(dirname "$0")/.."

base=HEAD
if [ "${1:-}" = --base ]; then
  base=$2
elif [ $# -gt 0 ]; then
  echo "usage: scripts/golden.sh [--base REVISION]" >&2
  exit 2
fi

build=${KESTOVAN_BUILD_DIR:-build}
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja > /dev/null
cmake --build "$build" --target kestovan-replay picture_digests > /dev/null
replay=$build/programs/replay/kestovan-replay
digests=$build/tests/golden/picture_digests

base_build=build-golden-base
rm -rf "$base_build/source"
mkdir -p "$base_build/source"
git archive "$base" | tar -x -C "$base_build/source"
cmake -S "$base_build/source" -B "$base_build/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKESTOVAN_TESTS=OFF -DKESTOVAN_BENCHMARKS=OFF -DKESTOVAN_SDL=OFF > /dev/null
cmake --build "$base_build/build" --target kestovan-replay > /dev/null
# Older revisions kept the tool in another folder.
base_replay=$(find "$base_build/build" -name kestovan-replay -type f -perm -u+x | head -n 1)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run REPLAY START KEYS FOLDER: the summary, trace, final picture and its
# digest, and the pictures shown in FOLDER.
run() {
  mkdir -p "$4"
  "$1" --start "$2" --keys "$3" --trace "$4/trace.jsonl" --final "$4/final.png" --frames "$4/frames" \
    > "$4/summary" || [ $? -le 1 ]
  "$digests" "$4/final.png" > "$4/final"
  "$digests" --shown "$4/frames" > "$4/shown"
}

# The first line where two traces differ, as its frame (or event) and the
# first field that differs, and how many lines differ in all.
explain_trace() {
  local line
  line=$(cmp "$1" "$2" 2> /dev/null | sed -n 's/.* line \([0-9]*\).*/\1/p' || true)
  [ -n "$line" ] || line=$(($(wc -l < "$1") + 1))
  local changed
  changed=$(diff <(cat "$1") <(cat "$2") | grep -c '^>' || true)
  paste -d '\n' <(sed -n "${line}p" "$1" | tr -d '{}' | tr ',' '\n') \
    <(sed -n "${line}p" "$2" | tr -d '{}' | tr ',' '\n') |
    awk -v line="$line" -v changed="$changed" -v total="$(wc -l < "$2")" '
      NR % 2 == 1 { was = $0; next }
      NR == 2 { where = $0 }
      $0 != was && !shown {
        printf "  trace line %d (%s): %s, was %s; %d of %d lines differ\n", line, where, $0, was, changed, total
        shown = 1
      }'
}

# The first pixel, row by row, where two pictures differ.
explain_picture() {
  if ! command -v compare > /dev/null; then
    echo "  the final picture differs (ImageMagick shows where)"
    return
  fi
  convert "$1" "$2" -compose difference -composite -colorspace gray -threshold 0 txt:- |
    awk -F'[,:]' '/^[0-9]/ && !/gray\(0\)|#000000/ { printf "  the final picture differs first at pixel %s, %s\n", $1, $2; exit }'
}

changed=0
for keys in tests/golden/*.keys; do
  name=$(basename "$keys" .keys)
  expected=tests/golden/$name.expected
  start=$(sed -n 's/^start //p' "$expected")
  run "$replay" "$start" "$keys" "$work/$name/new"
  run "$base_replay" "$start" "$keys" "$work/$name/old"
  old=$work/$name/old
  new=$work/$name/new
  if ! cmp -s "$old/summary" "$new/summary" || ! cmp -s "$old/trace.jsonl" "$new/trace.jsonl" ||
    ! cmp -s "$old/final" "$new/final" || ! cmp -s "$old/shown" "$new/shown"; then
    changed=$((changed + 1))
    echo "$name:"
    cmp -s "$old/summary" "$new/summary" || echo "  $(cat "$new/summary"), was $(cat "$old/summary")"
    cmp -s "$old/trace.jsonl" "$new/trace.jsonl" || explain_trace "$old/trace.jsonl" "$new/trace.jsonl"
    cmp -s "$old/final" "$new/final" || explain_picture "$old/final.png" "$new/final.png"
    cmp -s "$old/shown" "$new/shown" ||
      echo "  the picture shown at tick $(sh tests/golden/first_difference.sh "$old/shown" "$new/shown") differs first"
  fi
  {
    echo "start $start"
    echo "summary $(cat "$new/summary")"
    echo "trace $(sha256sum < "$new/trace.jsonl" | cut -d' ' -f1)"
    echo "final $(cat "$new/final")"
    cat "$new/shown"
  } > "$expected"
done
echo "$changed of $(ls tests/golden/*.keys | wc -l) games changed since $base; tests/golden/*.expected recorded anew"
