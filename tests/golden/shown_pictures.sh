#!/bin/sh
# The pictures a run showed, tick by tick, as the golden games pin them.
#
#   shown_pictures.sh list FRAMES_DIR
#     prints a line "shown TICK SUM" for the first picture of a replay's
#     --frames folder and for every one that differs from the picture before
#     it: TICK is the picture's number (the tick at whose end it stood,
#     counted from 0) and SUM the first 16 hex digits of its SHA-256.
#   shown_pictures.sh first-difference WAS NOW
#     prints the first tick at which two such lists show different pictures,
#     or nothing when they show the same.
set -eu

case $1 in
  list)
    cd "$2"
    sha256sum -- *.png | awk '{
      sum = substr($1, 1, 16)
      tick = $2
      sub(/\.png$/, "", tick)
      if (sum != last) printf "shown %d %s\n", tick, sum
      last = sum
    }'
    ;;
  first-difference)
    # Up to the first line that differs both show the same; there, the
    # earlier of the two lines' ticks is the first that shows differently.
    awk 'FNR == 1 { file++ }
      file == 1 { was[FNR] = $0; wasLines = FNR; next }
      { now[FNR] = $0; nowLines = FNR }
      END {
        for (i = 1; i <= wasLines || i <= nowLines; i++) {
          if (was[i] == now[i]) continue
          split(was[i], a)
          split(now[i], b)
          if (i > wasLines) print b[2]
          else if (i > nowLines || a[2] + 0 <= b[2] + 0) print a[2]
          else print b[2]
          exit
        }
      }' "$2" "$3"
    ;;
  *)
    echo "usage: shown_pictures.sh list FRAMES_DIR | first-difference WAS NOW" >&2
    exit 2
    ;;
esac
