#!/usr/bin/env bash
# Runs clang-tidy's bugprone and performance checks (.clang-tidy) over the
# project's sources, using the compile commands of a configured build; the
# sources that only the web page's WebAssembly build compiles are checked as
# that build compiles them, through emscripten's own view of its target.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${KESTOVAN_BUILD_DIR:-build}
[ -f "$build/compile_commands.json" ] || cmake -S . -B "$build" -G Ninja
cmake --build "$build"  # the generated glyph tables must exist
# GCC's warning options are unknown to clang, which clang-tidy is built on.
run-clang-tidy -p "$build" -quiet -j "$(nproc)" -extra-arg=-Wno-unknown-warning-option \
  "$(pwd)/(src|programs|tests|bench|fuzz)/"

wasm=$build/programs/page/wasm
if [ ! -f "$wasm/compile_commands.json" ]; then
  echo "tidy.sh: no WebAssembly build in $wasm (KESTOVAN_WEB is off): the page's own sources are not checked"
  exit 0
fi
# em++ hands clang the target, the sysroot and the defines that `em++
# --cflags` prints, and reads its -sSETTING options itself; clang-tidy is
# given the same, without those.
view=$build/tidy-wasm
mkdir -p "$view"
python3 - "$build/compile_commands.json" "$wasm/compile_commands.json" "$view/compile_commands.json" << 'END'
import json, re, shlex, subprocess, sys

host_file, wasm_file, view_file = sys.argv[1:]
on_the_host = {entry['file'] for entry in json.load(open(host_file))}
cflags = shlex.split(subprocess.run(['em++', '--cflags'], capture_output=True, text=True, check=True).stdout)
view = []
for entry in json.load(open(wasm_file)):
    if entry['file'] in on_the_host:
        continue
    arguments = shlex.split(entry['command'])[1:]
    arguments = [argument for argument in arguments if not re.match(r'-s[A-Z]', argument)]
    view.append({'directory': entry['directory'], 'file': entry['file'],
                 'arguments': ['clang++', *arguments, *cflags]})
json.dump(view, open(view_file, 'w'), indent=1)
END
run-clang-tidy -p "$view" -quiet -j "$(nproc)" -extra-arg=-Wno-unknown-warning-option "$(pwd)/(src|programs)/"
