#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs one or all of them for a given
# number of seconds each:  fuzz/run.sh TARGET|all SECONDS
# Targets: number_entry, screen_drawing, key_file. Each starts from its seeds
# in fuzz/corpus/TARGET; what it learns stays in the build directory, and a
# finding (crash input and log) lands in build-fuzz/findings/ with a
# non-zero exit.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(number_entry screen_drawing key_file)
if [ $# -ne 2 ] || ! [[ $2 =~ ^[0-9]+$ ]]; then
  echo "usage: fuzz/run.sh TARGET|all SECONDS (targets: ${targets[*]})" >&2
  exit 2
fi
if [ "$1" = all ]; then
  chosen=("${targets[@]}")
elif [[ " ${targets[*]} " == *" $1 "* ]]; then
  chosen=("$1")
else
  echo "fuzz/run.sh: no fuzz target \"$1\" (targets: ${targets[*]})" >&2
  exit 2
fi
seconds=$2

build=build-fuzz  # the fuzz preset's
cmake --preset fuzz >/dev/null
cmake --build "$build" --target "${chosen[@]/#/fuzz_}"

mkdir -p "$build/findings"
for target in "${chosen[@]}"; do
  learned="$build/corpus/$target"
  mkdir -p "$learned"
  echo "Fuzzing $target for $seconds s"
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$target-" "$learned" "fuzz/corpus/$target" 2>"$build/findings/$target.log" || {
    tail -n 40 "$build/findings/$target.log" >&2
    echo "fuzz/run.sh: $target found a fault; its input is in $build/findings/" >&2
    exit 1
  }
  grep -E '^(stat::number_of_executed_units|stat::new_units_added)' "$build/findings/$target.log" || true
done
