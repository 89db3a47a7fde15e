#!/usr/bin/env bash
# The game for Windows as a player gets it: the zip unpacked, its programs
# importing only Windows' own DLLs, every recorded game replayed by
# kestovan-replay.exe under wine to the traces, final pictures and summary
# lines it gives on Linux (the pictures by their pixels, as PICTURE_DIGESTS,
# this machine's picture_digests, reads them: the zip's own libpng and zlib
# may write other bytes), outputs replacing the files there before them,
# names of one file refused, and a recorded game played by kestovan.exe in a
# window under Xvfb to its summary line, the window's picture of the
# battlefield, at every pixel's centre, one of the headless game's.
#
#   windows_zip_test.sh ZIP GOLDEN_FOLDER PICTURE_DIGESTS WINDOW_COMPARE
#
# WINEPREFIX names a prefix of the test's own, made where it is missing (the
# display of a prefix's first program stays its display), WINE64 wine's
# loader, OBJDUMP mingw-w64's objdump and CMAKE cmake, which unpacks the zip.
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -uo pipefail

zip=$(realpath "$1")
golden=$(realpath "$2")
digests=$(realpath "$3")
compare=$(realpath "$4")
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
# wine, as the Windows build's tests run it.
wine_run=$(cd "$(dirname "$0")/../support" && pwd)/wine_run.sh
for tool in Xvfb xdotool import identify; do
  command -v "$tool" > /dev/null || { echo "windows_zip_test.sh: $tool is missing: skipped"; exit 77; }
done
export WINEDEBUG=-all WINEPREFIX

work=$(mktemp -d)
xvfb_pid=
game_pid=
# Whatever wine still runs in the prefix goes with the test.
cleanup() {
  for process in $game_pid; do kill "$process" 2> /dev/null || true; done
  "$(dirname "$WINE64")/wineserver" -k 2> /dev/null || true
  for process in $xvfb_pid; do kill "$process" 2> /dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
stop() {
  echo "FAIL: $*"
  exit 1
}

# --- a display, and wine on it ---
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || stop "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(cat "$work/display")

[ -e "$WINEPREFIX/system.reg" ] || WINEDLLOVERRIDES=mscoree,mshtml= "$wine_run" "$WINE64" "$WINEPREFIX" wineboot --init ||
  stop "wine could not make its prefix $WINEPREFIX"

# --- the zip ---
"${CMAKE:-cmake}" -E chdir "$work" "${CMAKE:-cmake}" -E tar xf "$zip" || stop "$zip does not unpack"
folder=$work/kestovan-windows-x86_64
for file in kestovan.exe kestovan-replay.exe README.txt \
  licences/SDL2.txt licences/libpng.txt licences/giflib.txt licences/zlib.txt licences/fonts-pc.txt; do
  [ -s "$folder/$file" ] || fail "the zip holds no $file"
done
grep -q 'F1 - fire' "$folder/README.txt" || fail "the README tells no keys: $(cat "$folder/README.txt")"
# The DLLs that every Windows has.
windows_dlls='^(advapi32|gdi32|imm32|kernel32|msvcrt|ole32|oleaut32|setupapi|shell32|user32|version|winmm)\.dll$'
for program in kestovan.exe kestovan-replay.exe; do
  imported=$("$objdump" -p "$folder/$program" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
  [ -n "$imported" ] || fail "objdump finds no DLL that $program imports"
  others=$(grep -Ev "$windows_dlls" <<< "$imported")
  [ -z "$others" ] || fail "$program imports DLLs that Windows does not have:" $others
done

# --- the recorded games, headless ---
replay="$work/kestovan-replay"
printf '#!/bin/sh\nexec "%s" "%s" "%s" "%s" "$@"\n' "$wine_run" "$WINE64" "$WINEPREFIX" "$folder/kestovan-replay.exe" > "$replay"
chmod +x "$replay"
for keys in "$golden"/*.keys; do
  name=$(basename "$keys" .keys)
  sh "$golden/check_golden.sh" "$replay" "$digests" "$golden" "$name" > "$work/golden.out" ||
    fail "under wine $(cat "$work/golden.out")"
done

# Outputs that exist are replaced, whole; the summary line ends as on Linux.
expected() { sed -n "s/^$2 //p" "$golden/$1.expected"; }
game=castle-then-tank
for output in trace.jsonl final.png; do echo "the run before" > "$work/$output"; done
(cd "$work" && "$replay" --start "$(expected $game start)" --keys "$golden/$game.keys" --trace trace.jsonl \
  --final final.png > summary) || fail "the replay onto files there before ended with $?"
printf '%s\n' "$(expected $game summary)" | cmp -s - "$work/summary" ||
  fail "the summary line is not \"$(expected $game summary)\" and a line end: $(od -c "$work/summary" | head -n 3)"
[ "$(sha256sum < "$work/trace.jsonl" | cut -d' ' -f1)" = "$(expected $game trace)" ] ||
  fail "the trace that replaced a file is not the game's"
[ "$("$digests" "$work/final.png")" = "$(expected $game final)" ] ||
  fail "the final picture that replaced a file is not the game's"
[ "$(find "$work" -maxdepth 1 -name '.kestovan-*' | wc -l)" = 0 ] || fail "new files were left beside the outputs"

# One file by two names is refused, by one name or through a hard link.
(printf 'start %s\n' "$(expected $game start)"; cat "$golden/$game.keys") > "$work/game.keys"
ln "$work/game.keys" "$work/other name.keys"
for second in game.keys "other name.keys"; do
  status=0
  (cd "$work" && "$replay" --keys game.keys --trace "$second" > /dev/null 2> refused) || status=$?
  [ "$status" = 2 ] && [ "$(cat "$work/refused")" = "kestovan-replay: --keys and --trace name the same file" ] ||
    fail "--trace $second over the key file ended with $status: $(cat "$work/refused")"
done
cmp -s "$work/game.keys" "$work/other name.keys" || fail "the refused run changed the key file"

# Names beyond the local code page, as UTF-8 on the command line (wine reads
# its arguments in the locale's encoding).
cp "$work/game.keys" "$work/partie été ☃.keys"
(cd "$work" && LC_ALL=C.UTF-8 "$replay" --keys "partie été ☃.keys" --trace "trace été ☃.jsonl" > summary 2> unicode.err) ||
  fail "the names beyond ASCII were refused: $(cat "$work/unicode.err")"
[ "$(sha256sum < "$work/trace été ☃.jsonl" | cut -d' ' -f1)" = "$(expected $game trace)" ] ||
  fail "the trace named beyond ASCII is not the game's: $(ls "$work")"

# --- the window ---

# Four times the game's pace: the clock of the game in the window reads
# four ticks for each of the system's.
speed=4
ns_per_tick=54925494 # 65536 / 1193182 s
(cd "$work" && exec "$wine_run" "$WINE64" "$WINEPREFIX" "$folder/kestovan.exe" --play game.keys --speed $speed --mute \
  > play.out 2> play.err) &
game_pid=$!
window=$(timeout 120 xdotool search --sync --onlyvisible --name '^KESTOVAN$' | head -n 1)
shown_ns=$(date +%s%N)
[ -n "$window" ] || stop "no window of kestovan.exe appeared: $(cat "$work/play.err")"

# Screenshots until one is of the battlefield as the headless game shows it
# at a tick since the window appeared (a busy machine holds the game back,
# never ahead), or until the game ends.
battlefield_from=50  # the battlefield drawn whole after "2" at the menu, at 40
matched=
while kill -0 "$game_pid" 2> /dev/null && [ -z "$matched" ]; do
  import -window "$window" "$work/shot.png" 2> /dev/null || continue
  # The ground, the castles, the planet, the stars: not a screen being cleared.
  [ "$(identify -format %k "$work/shot.png")" -ge 5 ] || continue
  to_tick=$((($(date +%s%N) - shown_ns) / ns_per_tick * speed + speed))
  from_tick=$((to_tick > 400 ? to_tick - 400 : 0))
  [ "$from_tick" -ge "$battlefield_from" ] || from_tick=$battlefield_from
  [ "$to_tick" -gt "$from_tick" ] || continue
  "$compare" keys "$work/shot.png" "$work/game.keys" "$from_tick" "$to_tick" > "$work/compare" 2>&1 && matched=yes
done
[ -n "$matched" ] || fail "no screenshot of the window was the headless game's battlefield: $(cat "$work/compare")"
for _ in $(seq 1200); do kill -0 "$game_pid" 2> /dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2> /dev/null && stop "kestovan.exe did not end its playback"
status=0
wait "$game_pid" || status=$?
game_pid=
[ "$status" = 0 ] || fail "kestovan.exe ended with $status: $(cat "$work/play.err")"
printf '%s\n' "$(expected $game summary)" | cmp -s - "$work/play.out" ||
  fail "kestovan.exe printed \"$(cat "$work/play.out")\", not \"$(expected $game summary)\""

if [ "$failures" -ne 0 ]; then
  echo "$failures checks of the Windows zip failed"
  exit 1
fi
cat "$work/compare"
echo "windows_zip_test.sh: the zip's programs play every recorded game under wine as on Linux"
