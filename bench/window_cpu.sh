#!/bin/sh
# The game window's CPU use and frame rate under Xvfb, beside a minimal SDL
# program that presents a picture of the same size at the same rate.
#
#   bench/window_cpu.sh [BUILD_DIR]     (default: build)
#
# Reports the CPU time per second of the game at the battlefield and of the
# minimal presenter (all threads, user and system), their ratio, the game's CPU
# while the menu waits, the game's resident memory and threads at the
# battlefield, and the game's frame rate with the frames that came too early
# or too late for the timer's ticks. Needs Xvfb and xdotool.
set -eu

build=${1:-build}
game=$build/programs/window/kestovan
presenter=$build/bench/minimal_presenter
counter=$(cd "$build/bench" && pwd)/libkestovan_present_counter.so
for needed in "$game" "$presenter" "$counter"; do
  [ -e "$needed" ] || { echo "window_cpu.sh: $needed is missing: build the project first" >&2; exit 1; }
done
for tool in Xvfb xdotool; do
  command -v "$tool" > /dev/null || { echo "window_cpu.sh: $tool is missing" >&2; exit 1; }
done

battlefield_runs=4       # the tank may reach the blue castle after 10 s,
seconds_per_run=5        # so 20 s at the battlefield take several games
menu_seconds=5
presenter_seconds=20
clock_ticks=$(getconf CLK_TCK)

work=$(mktemp -d)
pid=
xvfb_pid=
cleanup() {
  for process in $pid $xvfb_pid; do kill "$process" 2> /dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
DISPLAY=:$(cat "$work/display")
export DISPLAY
export HOME="$work"

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# status_field PID FIELD: a number from /proc/PID/status (VmRSS in kB, Threads).
status_field() { awk -v field="$2:" '$1 == field { print $2 }' "/proc/$1/status"; }
now_ns() { date +%s%N; }

# start NAME COMMAND...: runs the command with the present counter, waits for
# its window and leaves its process id in $pid and its window in $window.
start() {
  name=$1
  shift
  KESTOVAN_PRESENT_LOG="$work/$name.presents" LD_PRELOAD="$counter" "$@" > /dev/null 2> "$work/$name.err" &
  pid=$!
  window=$(xdotool search --sync --onlyvisible --pid "$pid" 2> /dev/null | head -n 1)
  xdotool windowfocus --sync "$window"
}

stop() {
  kill -TERM "$pid"
  wait "$pid" || true
  pid=
}

# measure SECONDS: CPU ticks of $pid over that time; the window's start and
# end in $from_ns and $to_ns.
measure() {
  from_ns=$(now_ns)
  before=$(cpu_ticks "$pid")
  sleep "$1"
  used=$(($(cpu_ticks "$pid") - before))
  to_ns=$(now_ns)
}

# presents_between LOG FROM TO: the presents' times within the window.
presents_between() { awk -v from="$2" -v to="$3" '$1 >= from && $1 <= to' "$1"; }

# The menu, waiting for its key.
start menu "$game"
xdotool key space
sleep 1
measure "$menu_seconds"
menu_ticks=$used
stop

# The battlefield, a few seconds after "2" at the menu, in several games.
game_ticks=0
game_seconds=0
game_rss_kb=0
game_threads=0
: > "$work/battlefield.times"
for run in $(seq "$battlefield_runs"); do
  start "game$run" "$game"
  xdotool key space
  sleep 0.5
  xdotool key 2
  sleep 1
  measure "$seconds_per_run"
  rss_kb=$(status_field "$pid" VmRSS)
  threads=$(status_field "$pid" Threads)
  [ "$rss_kb" -gt "$game_rss_kb" ] && game_rss_kb=$rss_kb
  [ "$threads" -gt "$game_threads" ] && game_threads=$threads
  game_ticks=$((game_ticks + used))
  game_seconds=$((game_seconds + seconds_per_run))
  presents_between "$work/game$run.presents" "$from_ns" "$to_ns" > "$work/run.times"
  awk -v run="$run" '{ print run, $1 }' "$work/run.times" >> "$work/battlefield.times"
  stop
done

# The window's size, for the presenter's.
start size "$game"
size=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
stop

start presenter "$presenter" "${size%x*}" "${size#*x}"
sleep 1
measure "$presenter_seconds"
presenter_ticks=$used
presenter_frames=$(presents_between "$work/presenter.presents" "$from_ns" "$to_ns" | wc -l)
stop

awk -v hz="$clock_ticks" -v menu="$menu_ticks" -v menu_s="$menu_seconds" -v game="$game_ticks" \
    -v game_s="$game_seconds" -v presenter="$presenter_ticks" -v presenter_s="$presenter_seconds" \
    -v presenter_frames="$presenter_frames" -v size="$size" -v rss_kb="$game_rss_kb" \
    -v threads="$game_threads" -v runs="$battlefield_runs" '
  BEGIN { tick_ns = 1e9 * 65536 / 1193182 }
  {
    if ($1 == run) {
      gap = $2 - last
      if (gap < tick_ns / 2) early++
      if (gap > tick_ns * 3 / 2) late++
      gaps++
      span += gap
    }
    run = $1
    last = $2
  }
  END {
    game_cpu = game / hz / game_s
    presenter_cpu = presenter / hz / presenter_s
    printf "window %s\n", size
    printf "game at the battlefield:   %.4f s of CPU per second (%d s)\n", game_cpu, game_s
    printf "minimal presenter:         %.4f s of CPU per second (%d s)\n", presenter_cpu, presenter_s
    printf "ratio game / presenter:    %.2f\n", (presenter_cpu > 0 ? game_cpu / presenter_cpu : 0)
    printf "game while the menu waits: %.4f s of CPU per second (%d s)\n", menu / hz / menu_s, menu_s
    printf "game at the battlefield:   %.1f MB resident, %d threads (the most of %d games)\n", rss_kb / 1024, threads, runs
    printf "game frames:               %.2f a second (the timer: 18.21), %d early, %d late\n", (span > 0 ? gaps * 1e9 / span : 0), early, late
    printf "presenter frames:          %.2f a second\n", presenter_frames / presenter_s
  }' "$work/battlefield.times"
