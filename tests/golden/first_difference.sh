#!/bin/sh
# The first tick at which two runs showed different pictures.
#
#   first_difference.sh WAS NOW
#
# WAS and NOW hold the lines "shown TICK DIGEST" of picture_digests --shown:
# one for a run's first picture and one for every picture that differs from
# the one before it. Prints the first tick at which the two show different
# pictures, or nothing when they show the same.
set -eu
if [ $# -ne 2 ]; then
  echo "usage: first_difference.sh WAS NOW" >&2
  exit 2
fi

# Up to the first line that differs both show the same; there, the earlier
# of the two lines' ticks is the first that shows differently.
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
  }' "$1" "$2"
