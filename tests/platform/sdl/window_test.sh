#!/bin/sh
# The game in a real window on a display of its own with a 1600 x 1200
# screen (own_display.sh --screen 1600x1200x24 runs it): keys pressed through
# the X server, screenshots of the window checked against the headless game,
# PrintScreen, the window closed as a window manager closes it, and a game
# recorded with real key presses, replayed headless and played back in the
# window.
#
#   window_test.sh KESTOVAN WINDOW_COMPARE SEND_WINDOW_CLOSE KESTOVAN_REPLAY ICON_COMPARE ICON.png
#
# ICON.png is the desktop's 64 x 64 icon, which the window must show.
#
# Every step waits for what it needs to see, within a bound of its own. On a
# failure it shows everything the game and the sanitizers printed.
# Exits 77 (skipped) when xdotool or ImageMagick is missing.
set -eu

game=$1
compare=$2
close=$3
replay=$4
icon_compare=$5
icon=$6
for tool in xdotool import identify; do
  if ! command -v "$tool" > /dev/null; then
    echo "window_test.sh: $tool is missing: skipped"
    exit 77
  fi
done

work=$(mktemp -d)
game_pid=
cleanup() {
  [ -z "$game_pid" ] || kill "$game_pid" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

# show FILE...: each file that is not empty, under its name.
show() {
  for file in "$@"; do
    [ -s "$file" ] || continue
    echo "--- ${file#"$work"/}" >&2
    cat "$file" >&2
  done
}

fail() {
  echo "window_test.sh: $*" >&2
  show "$work"/compare "$work"/out "$work"/err "$work"/sanitizer.*
  exit 1
}

# wait_until SECONDS WHAT COMMAND...: runs the command until it succeeds;
# after SECONDS fails, saying that WHAT did not happen.
wait_until() {
  wait_seconds=$1
  wait_for=$2
  shift 2
  wait_deadline=$(($(date +%s) + wait_seconds))
  until "$@"; do
    [ "$(date +%s)" -lt "$wait_deadline" ] || fail "$wait_for within $wait_seconds s"
    sleep 0.1
  done
}

# xdotool, each call within a bound of its own (its --sync waits have none).
x() { timeout 30 xdotool "$@" || fail "xdotool $* failed"; }

# shows MOMENT ARGUMENTS...: whether the window shows that moment of the game
# (window_compare's modes); its verdict stays in $work/compare.
shows() {
  moment=$1
  shift
  import -window "$window" "$work/shot.png" 2> "$work/compare" || return 1
  "$compare" "$moment" "$work/shot.png" "$@" > "$work/compare" 2>&1
}
shows_menu() { shows menu; }
shows_entry() { shows entry "$keys_from_ns" "$keys_to_ns" 45 "$1"; }

game_gone() { ! kill -0 "$game_pid" 2> /dev/null; }

# With no display to open: one line saying so, and 1.
expect_no_display() {
  status=0
  "$@" "$game" > "$work/out" 2> "$work/err" || status=$?
  [ "$status" = 1 ] || fail "without a display the program ended with $status"
  [ "$(wc -l < "$work/err")" = 1 ] || fail "without a display it wrote more than one line"
}
expect_no_display env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER
expect_no_display env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:9999

export HOME="$work"
export XDG_PICTURES_DIR="$work/pictures"
export XDG_CONFIG_HOME="$work/config"
mkdir "$XDG_PICTURES_DIR"
# The sanitizers' reports in files of their own, whatever becomes of the
# game's standard error.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}log_path=$work/sanitizer"
UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}log_path=$work/sanitizer"
export ASAN_OPTIONS UBSAN_OPTIONS

"$game" > "$work/out" 2> "$work/err" &
game_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$game_pid" | head -n 1)
[ -n "$window" ] || fail "no window appeared"
[ "$(x getwindowname "$window")" = KESTOVAN ] || fail "the window is not called KESTOVAN"
"$icon_compare" "$window" "$icon" > "$work/compare" 2>&1 || fail "the window does not show the game's icon"
x windowfocus --sync "$window"

# The largest 4:3 window up to 1280 x 960 fits a 1600 x 1200 desktop.
geometry=$(x getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
[ "$geometry" = 1280x960 ] || fail "the window is $geometry, not 1280x960"

# The title's pause, then the menu in a wider window, all on the screen:
# letterboxed.
x key space
x windowmove --sync "$window" 0 0
x windowsize --sync "$window" 1600 1080
wait_until 30 "the menu did not show as the headless game's" shows_menu
# At an odd size every pixel's centre still shows its own colour: 1001 x 757
# holds a 4:3 picture of 1001 x 751, three rows below the top.
x windowsize --sync "$window" 1001 757
wait_until 30 "at 1001 x 757 the menu did not show as the headless game's" shows_menu
x windowsize --sync "$window" 1600 1080

# "2" at the menu and F1 at once, then an angle and a velocity. On a busy
# machine a frame of the game that overruns its tick loses the next one, which
# the headless game never does: F1 in the keyboard buffer before the
# battlefield is drawn leaves no frame to lose before the shot, and the fire
# command stops everything else while the numbers are typed. The comparison
# plays the game for every tick at which the keys may have been read, from
# the moment before they were sent on.
keys_from_ns=$(date +%s%N)
x key 2 F1
keys_to_ns=$(date +%s%N)
x type 45
x key Return
x type 50
wait_until 30 "the entry did not show as the headless game's" shows_entry 50
x windowsize --sync "$window" 1001 757
wait_until 30 "at 1001 x 757 the entry did not show as the headless game's" shows_entry 50

# PrintScreen saves the picture and does not reach the game: the Backspace
# after it leaves the entry as if 5 alone had been typed.
x key Print
raw=
wide=
pictures_whole() {
  for file in "$XDG_PICTURES_DIR"/kestovan-*.png; do
    case $file in
      *-4x3.png) wide=$file ;;
      *.png) [ -e "$file" ] && raw=$file ;;
    esac
  done
  [ -n "$raw" ] && [ -n "$wide" ]
}
wait_until 30 "PrintScreen did not save both pictures" pictures_whole
[ "$(identify -format %wx%h "$raw")" = 320x200 ] || fail "the raw screenshot is not 320 x 200"
[ "$(identify -format %wx%h "$wide")" = 1600x1200 ] || fail "the 4:3 screenshot is not 1600 x 1200"
x key BackSpace
wait_until 30 "the entry did not show 5 after PrintScreen and Backspace" shows_entry 5

# The title bar tells where the screenshot went, for a few seconds.
title_is() {
  for _ in $(seq 300); do [ "$(xdotool getwindowname "$window")" = "$1" ] && return 0; sleep 0.1; done
  return 1
}
title_tells_a_screenshot() {
  case $(xdotool getwindowname "$window") in "KESTOVAN - screenshot "*) ;; *) return 1 ;; esac
}
title_is "KESTOVAN - screenshot saved as $raw" || fail "the title is \"$(xdotool getwindowname "$window")\""
title_is KESTOVAN || fail "the title keeps \"$(xdotool getwindowname "$window")\""

# A flood of presses writes one screenshot at a time and skips the others:
# it takes no more memory than screenshots pressed one after another, each
# once the one before is saved, where two written at once would need room
# for a second 4:3 picture at least (1600 x 1200 pixels of 3 bytes). Each
# peak counts from its own start; what the memory allocator keeps of the
# screenshots before weighs on both alike. The title is back once the last
# screenshot has been written.
count_peak_from_here() { echo 5 2> /dev/null > "/proc/$game_pid/clear_refs" || true; }
peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$game_pid/status"; }
title_tells_a_new_screenshot() {
  title=$(xdotool getwindowname "$window")
  case $title in "KESTOVAN - screenshot saved as "*) [ "$title" != "$1" ] ;; *) return 1 ;; esac
}
count_peak_from_here
title=
for _ in 1 2 3; do
  x key Print
  wait_until 30 "PrintScreen did not save a screenshot" title_tells_a_new_screenshot "$title"
done
one_by_one_kb=$(peak_kb)
count_peak_from_here
xdotool key --delay 2 --repeat 300 Print
title_is KESTOVAN || fail "after 300 presses of PrintScreen the title keeps \"$(xdotool getwindowname "$window")\""
flood_kb=$(peak_kb)
echo "window_test.sh: PrintScreen's memory: at most $one_by_one_kb kB for 3 presses one after another," \
  "$flood_kb kB for 300 presses in a flood"
second_picture_kb=$((1600 * 1200 * 3 / 1024))
[ "$flood_kb" -lt $((one_by_one_kb + second_picture_kb)) ] ||
  fail "300 presses of PrintScreen took $flood_kb kB, 3 presses one after another $one_by_one_kb kB"
for file in "$XDG_PICTURES_DIR"/* "$XDG_PICTURES_DIR"/.*; do
  case ${file##*/} in
    . | .. | kestovan-*.png) ;;
    *) [ -e "$file" ] && fail "the pictures folder holds $file" ;;
  esac
done

# A screenshot that cannot be saved says why, in the title and on standard
# error.
rm -r "$XDG_PICTURES_DIR"
: > "$XDG_PICTURES_DIR"
# press_print_that_fails: PrintScreen, and the title once it says the
# screenshot was not saved (or after 30 s) in $title.
press_print_that_fails() {
  xdotool key Print
  for _ in $(seq 300); do
    case $(xdotool getwindowname "$window") in "KESTOVAN - screenshot not saved: "*) break ;; esac
    sleep 0.1
  done
  title=$(xdotool getwindowname "$window")
}
press_print_that_fails
case $title in
  "KESTOVAN - screenshot not saved: cannot write $XDG_PICTURES_DIR/kestovan-"*".png: Not a directory") ;;
  *) fail "after a screenshot that could not be saved the title is \"$title\"" ;;
esac
grep -q "^kestovan: the screenshot was not saved: cannot write $XDG_PICTURES_DIR/kestovan-" "$work/err" ||
  fail "a screenshot that could not be saved left no line on standard error: $(cat "$work/err")"
# More presses that fail: the title tells each, standard error only the
# first of the run, and a screenshot not saved keeps its name for the next
# (which a number after the time would show).
for press in 2 3 4 5; do
  x set_window --name KESTOVAN "$window"
  press_print_that_fails
  case $title in
    "KESTOVAN - screenshot not saved: cannot write $XDG_PICTURES_DIR/kestovan-"*-*-*-*-*-*-*".png: Not a directory")
      fail "press $press of PrintScreen took a new name: \"$title\"" ;;
    "KESTOVAN - screenshot not saved: cannot write $XDG_PICTURES_DIR/kestovan-"*".png: Not a directory") ;;
    *) fail "after press $press of PrintScreen the title is \"$title\"" ;;
  esac
done
[ "$(grep -c 'the screenshot was not saved' "$work/err")" = 1 ] ||
  fail "a run of failed screenshots was told more than once: $(cat "$work/err")"

# Closed by the window manager's request, the program ends with 0.
"$close" "$window" || fail "the close request could not be sent"
wait_until 30 "the program did not end when its window was closed" game_gone
status=0
wait "$game_pid" || status=$?
game_pid=
[ "$status" = 0 ] || fail "the program ended with $status"
# Besides the screenshot that could not be saved, at most the one line that
# says the bell stays silent.
[ "$(grep -cv 'the screenshot was not saved' "$work/err")" -le 1 ] || fail "more than one line on standard error"
for report in "$work"/sanitizer.*; do [ -e "$report" ] && fail "a sanitizer reported a fault"; done

# --- Recording and playing back ---

# start_game NAME ARGUMENTS...: the game with the arguments, its window
# found and focused; its output in $work/NAME.out and .err.
start_game() {
  run=$1
  shift
  "$game" "$@" > "$work/$run.out" 2> "$work/$run.err" &
  game_pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$game_pid" | head -n 1)
  [ -n "$window" ] || fail "no window appeared for $*"
  xdotool windowfocus --sync "$window"
}

# await_end SECONDS: the game has ended within SECONDS, with 0.
await_end() {
  for _ in $(seq $(($1 * 10))); do kill -0 "$game_pid" 2> /dev/null || break; sleep 0.1; done
  kill -0 "$game_pid" 2> /dev/null && fail "the $run run did not end"
  status=0
  wait "$game_pid" || status=$?
  game_pid=
  [ "$status" = 0 ] || fail "the $run run ended with $status: $(cat "$work/$run.err")"
}

# The window's size from the command line. (Full screen needs a window
# manager, which Xvfb has not.)
start_game sized --window 640x480 --mute
geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
[ "$geometry" = 640x480 ] || fail "the window asked for as 640x480 is $geometry"
"$close" "$window"
await_end 10

# The title, the menu, a slow shot straight up that falls back onto the
# ground near the blue castle, whatever the wind (velocity 10 at most 14
# pixels aside, never out at the edge),
# a burst of keys while it flies (taken a frame a key), the explosion, Esc.
ns_per_tick=54925494 # 65536 / 1193182 s

# Each key is pressed once the game has taken the one before, as the
# recording shows.
keys=$work/game.keys
keys_taken() { [ "$(grep -c '^[0-9]' "$keys" 2> /dev/null)" -ge "$1" ]; }
press() {
  count=$1
  shift
  x "$@"
  wait_until 30 "the game did not take the keys of xdotool $*" keys_taken "$count"
}
start_game record --record "$keys" --mute
press 1 key space
press 2 key 2
press 3 key F1
press 5 type 90
press 6 key Return
press 8 type 10
press 9 key Return
# The rock flies for 37 frames and its explosion lasts 6: Esc comes 80
# ticks after the velocity was taken, by the game's own clock, which falls
# behind the system's by a second at most.
velocity_taken_ns=$(date +%s%N)
press 14 type --delay 40 burst
ticks_since_velocity() { [ $((($(date +%s%N) - velocity_taken_ns) / ns_per_tick)) -ge "$1" ]; }
wait_until 30 "80 ticks did not pass" ticks_since_velocity 80
x key Escape
await_end 10
summary=$(cat "$work/record.out")
echo "window_test.sh: recorded $(grep -c '^[0-9]' "$keys") keys: $summary"
case $summary in
  "outcome=quit frames="*" ticks="*) ;;
  *) fail "the recording printed \"$summary\"" ;;
esac
[ "$(tail -n 1 "$keys")" = "# $summary" ] || fail "the key file does not end with its summary: $(cat "$keys")"
"$replay" --keys "$keys" --trace "$work/trace.jsonl" > "$work/replayed" || fail "the recording did not replay"
[ "$(cat "$work/replayed")" = "$summary" ] ||
  fail "the recording replays as \"$(cat "$work/replayed")\", not \"$summary\": $(cat "$keys")"
launched=$(sed -n 's/.*"event":"launch","tick":\([0-9]*\).*/\1/p' "$work/trace.jsonl")
exploded=$(sed -n 's/.*"event":"explode","tick":\([0-9]*\).*/\1/p' "$work/trace.jsonl")
[ -n "$launched" ] && [ -n "$exploded" ] || fail "the recorded shot hit nothing: $(cat "$keys")"
in_flight=$(awk -v from="$launched" -v to="$exploded" '$1 > from && $1 < to && $2 ~ /^[burst]$/' "$keys" | wc -l)
[ "$in_flight" -ge 2 ] || fail "the burst did not come while the rock flew (ticks $launched to $exploded): $(cat "$keys")"

# Played back at the game's pace, the window shows the pictures of the
# headless run while the rock flies, a new one every tick: each screenshot
# is one of them, of a tick no later than the time since the program was
# started and no more than a few seconds earlier (the window opens first,
# and a busy machine holds the game back).
ticks_since_start() { echo $((($(date +%s%N) - start_ns) / ns_per_tick)); }
start_ns=$(date +%s%N)
start_game play --play "$keys" --mute
for tick in $((launched + 5)) $((launched + 15)) $((launched + 25)); do
  while [ "$(ticks_since_start)" -lt "$tick" ]; do sleep 0.02; done
  import -window "$window" "$work/play$tick.png"
  to_tick=$(($(ticks_since_start) + 1))
  from_tick=$((to_tick > 60 ? to_tick - 60 : 0))
  "$compare" keys "$work/play$tick.png" "$keys" "$from_tick" "$to_tick" ||
    fail "the playback's screenshot near tick $tick is no picture of the headless run"
done
await_end 20
[ "$(cat "$work/play.out")" = "$summary" ] || fail "the playback printed \"$(cat "$work/play.out")\", not \"$summary\""

# Eight times as fast, the same game.
start_game fast --play "$keys" --speed 8 --mute
await_end 10
[ "$(cat "$work/fast.out")" = "$summary" ] || fail "at 8 times the pace it printed \"$(cat "$work/fast.out")\""

# Esc on the keyboard ends a playback where it stands.
start_game stopped --play "$keys" --mute
x key Escape
await_end 10
case $(cat "$work/stopped.out") in
  "outcome=playing frames="*" ticks="*) ;;
  *) fail "a playback stopped by Esc printed \"$(cat "$work/stopped.out")\"" ;;
esac
# --- Kept between runs ---

# The settings file sizes the window, a bad line in it is told and passed
# over, and what the player changes is written back into it, the player's
# own lines kept.
settings=$XDG_CONFIG_HOME/kestovan/kestovan.conf
mkdir -p "${settings%/*}"
printf '# mine\nwindow = 800x600\nvolume = 11\n' > "$settings"
start_game kept --mute
geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
[ "$geometry" = 800x600 ] || fail "the window the settings ask for as 800x600 is $geometry"
grep -q "kestovan.conf:3: unknown setting \"volume\", ignored" "$work/kept.err" ||
  fail "the unknown setting was not told: $(cat "$work/kept.err")"
x windowsize "$window" 900 700
wait_until 30 "the resized window was not kept" grep -qx 'window = 900x700' "$settings"
x key alt+Return
wait_until 30 "full screen was not kept" grep -qx 'fullscreen = yes' "$settings"
x key alt+Return
wait_until 30 "the window was not kept" grep -qx 'fullscreen = no' "$settings"
grep -qx '# mine' "$settings" && grep -qx 'volume = 11' "$settings" ||
  fail "the player's own lines were not kept: $(cat "$settings")"
# A window made smaller than the smallest (nothing stops it without a window
# manager) keeps no size that a later start would refuse. PrintScreen after
# the resize, told in the title, marks when the game has taken the resize;
# the title given back some seconds later, when the size has long stood.
x windowsize "$window" 200 100
x key Print
wait_until 30 "PrintScreen after the resize was not told in the title" title_tells_a_screenshot
title_is KESTOVAN || fail "the title keeps \"$(xdotool getwindowname "$window")\""
grep -qx 'window = 900x700' "$settings" || fail "the window's size below the smallest was kept: $(cat "$settings")"
"$close" "$window"
await_end 10

# A storm of Alt+Enter: the choice stands anew at each press, so that the
# file is written only half a second after the last (or at the close).
# PrintScreen after the storm, told in the title, marks when the game has
# taken every press, and any write that followed one at once; a write by
# then must have come half a second after the storm began, by the file's own
# time (whose clock runs up to a few milliseconds behind). Then a second
# storm, and a close request waiting behind it ends the program at once.
start_game storm --mute
settings_inode=$(stat -c %i "$settings")
storm_began_ns=$(date +%s%N)
xdotool key --delay 0 --repeat 100 alt+Return
x key Print
wait_until 30 "PrintScreen after 100 presses of Alt+Enter was not told in the title" title_tells_a_screenshot
if [ "$(stat -c %i "$settings")" != "$settings_inode" ]; then
  written_ns=$(stat -c %.9Y "$settings" | tr -d .)
  [ $((written_ns - storm_began_ns)) -ge 450000000 ] ||
    fail "Alt+Enter rewrote the settings $(((written_ns - storm_began_ns) / 1000000)) ms into the storm, before it stood"
fi
xdotool key --delay 0 --repeat 100 alt+Return
storm_ns=$(date +%s%N)
"$close" "$window"
await_end 10
storm_ms=$((($(date +%s%N) - storm_ns) / 1000000))
echo "window_test.sh: closed $storm_ms ms after 100 presses of Alt+Enter"
[ "$storm_ms" -lt 3000 ] || fail "the close request waited $storm_ms ms behind 100 presses of Alt+Enter"
grep -Eqx 'fullscreen = (yes|no)' "$settings" || fail "100 presses of Alt+Enter left $(cat "$settings")"

# The command line wins for one run, and leaves the file as it was.
cp "$settings" "$work/settings.before"
start_game overridden --window 640x480 --mute
geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
[ "$geometry" = 640x480 ] || fail "the window asked for as 640x480 over the settings is $geometry"
"$close" "$window"
await_end 10
cmp -s "$settings" "$work/settings.before" || fail "a run with --window changed the settings: $(cat "$settings")"
for report in "$work"/sanitizer.*; do [ -e "$report" ] && fail "a sanitizer reported a fault"; done

echo "window_test.sh: passed"
