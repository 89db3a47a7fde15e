#!/bin/sh
# The Windows build's CMAKE_CROSSCOMPILING_EMULATOR: runs a Windows program
# with wine's loader of 64-bit programs in the build's own prefix.
#
#   wine_run.sh WINE64 WINEPREFIX PROGRAM [ARGUMENT...]
#
# Now and then, on a loaded machine, wine 8 on Debian 12's C library fails
# its own exit after the program has ended, whatever the program did
# ("Inconsistency detected by ld.so: dl-fini.c" and the status 127), or fails
# without a word before the program has begun. Such a run is made once more,
# from the same standard input, and only the output of the run that ended is
# passed on. (Every program tested here says something when it fails.)
set -u
wine64=$1
WINEPREFIX=$2
WINEDEBUG=-all
export WINEPREFIX WINEDEBUG
shift 2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -t 0 ]; then
  : > "$work/in"
else
  cat > "$work/in"
fi
for run in 1 2; do
  status=0
  "$wine64" "$@" < "$work/in" > "$work/out" 2> "$work/err" || status=$?
  [ "$status" != 0 ] && [ "$run" = 1 ] || break
  [ "$status" = 127 ] && grep -q '^Inconsistency detected by ld.so: dl-fini.c' "$work/err" && continue
  [ -s "$work/out" ] || [ -s "$work/err" ] || continue
  break
done
cat "$work/out"
cat "$work/err" >&2
exit "$status"
