#!/usr/bin/env bash
# The packages that scripts/play.sh installs hold every library, header
# folder and font that building the game uses: each file or folder outside the
# build and source folders that the commands building the kestovan target
# name (programs aside) belongs to a package of the play list itself, not only
# to something that it happens to pull in.
#
#   play_packages_test.sh BUILD_DIR SOURCE_DIR
#
# Exits 77 (skipped) where the build is not Ninja's or dpkg is missing.
set -euo pipefail

build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
list=$source/scripts/packages/play.txt

fail() {
  echo "play_packages_test.sh: $*" >&2
  exit 1
}
for tool in ninja dpkg-query; do
  command -v "$tool" > /dev/null || { echo "play_packages_test.sh: $tool is missing: skipped"; exit 77; }
done
[ -e "$build/build.ninja" ] || { echo "play_packages_test.sh: $build is not a Ninja build: skipped"; exit 77; }

mapfile -t listed < <(sed 's/#.*//' "$list" | tr -s ' \t' '\n\n' | sed '/^$/d')
[ ${#listed[@]} -gt 0 ] || fail "$list lists no package"

# The absolute paths that the commands name, "-I/usr/include/x" as well as
# "-isystem /usr/include/x".
mapfile -t used < <(ninja -C "$build" -t commands kestovan | tr ' ' '\n' | sed -n 's|^\(-[IL]\)\{0,1\}\(/.*\)|\2|p' |
  grep -v -e "^$build\(/\|$\)" -e "^$source\(/\|$\)" -e '^/usr/bin/' | sort -u)
[ ${#used[@]} -gt 0 ] || fail "the commands that build kestovan name no outside file"

for path in "${used[@]}"; do
  [ -e "$path" ] || continue
  owners=$(dpkg-query -S "$path" 2> /dev/null || dpkg-query -S "$(realpath "$path")" 2> /dev/null) ||
    fail "$path, which building the game uses, belongs to no package"
  owners=${owners%%: *}
  found=
  for owner in ${owners//,/ }; do
    for package in "${listed[@]}"; do [ "${owner%%:*}" = "$package" ] && found=$package; done
  done
  [ -n "$found" ] || fail "$path, which building the game uses, belongs to ${owners%%:*}, which ${list#"$source"/} does not list"
done
echo "play_packages_test.sh: ${#used[@]} files and folders, all from listed packages"
