#!/bin/sh
# Every source file includes only headers of its own folder or of a layer
# below it:
#   platform <- core <- effects, scene <- catapult, tanks <- game <- program, tools
# (src/main.cpp, the program's entry, stands above them all).
#
#   include_layers_test.sh SOURCE_ROOT
set -eu
cd "$1"

rank() {
  case $1 in
    platform) echo 0 ;;
    core) echo 1 ;;
    effects | scene) echo 2 ;;
    catapult | tanks) echo 3 ;;
    game) echo 4 ;;
    program | tools) echo 5 ;;
    *) echo 99 ;;
  esac
}

status=0
for file in $(find src tools -name '*.h' -o -name '*.cpp' | sort); do
  [ "$file" = src/main.cpp ] && continue
  folder=$(echo "$file" | sed 's|^src/||' | cut -d/ -f1)
  own=$(rank "$folder")
  for included in $(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file"); do
    target=$(echo "$included" | cut -d/ -f1)
    [ "$target" = "$included" ] && continue  # a header beside the file
    [ "$target" = "$folder" ] && continue
    theirs=$(rank "$target")
    [ "$theirs" = 99 ] && continue  # not a folder of ours
    if [ "$theirs" -ge "$own" ]; then
      echo "$file includes $included, of a layer not below $folder"
      status=1
    fi
  done
done
exit $status
