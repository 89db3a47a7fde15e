#!/bin/sh
# Every source file includes only headers of its own folder or of a folder
# below it, from the bottom up:
#   platform/system, platform/ascii, platform/fonts <- platform/screen <- platform/schedule, platform/shared, platform/files
#   <- platform/headless <- platform/recording <- platform/sdl, platform/web, platform/speech
#   <- core <- effects, scene <- catapult, tanks <- game, words <- programs
#
#   include_layers_test.sh SOURCE_ROOT
set -eu
cd "$1"

rank() {
  case $1 in
    platform/system | platform/ascii | platform/fonts) echo 0 ;;
    platform/screen) echo 1 ;;
    platform/schedule | platform/shared | platform/files) echo 2 ;;
    platform/headless) echo 3 ;;
    platform/recording) echo 4 ;;
    platform/sdl | platform/web | platform/speech) echo 5 ;;
    core) echo 6 ;;
    effects | scene) echo 7 ;;
    catapult | tanks) echo 8 ;;
    game | words) echo 9 ;;
    programs) echo 10 ;;
    *) echo 99 ;;
  esac
}

# The layer a path names: its first folder, or its first two below platform/.
layer_of() {
  case $1 in
    platform/*) echo "$1" | cut -d/ -f1-2 ;;
    *) echo "$1" | cut -d/ -f1 ;;
  esac
}

status=0
for file in $(find src programs -name '*.h' -o -name '*.cpp' | sort); do
  folder=$(layer_of "$(echo "$file" | sed 's|^src/||')")
  own=$(rank "$folder")
  for included in $(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file"); do
    case $included in */*) ;; *) continue ;; esac  # a header beside the file
    target=$(layer_of "$included")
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
