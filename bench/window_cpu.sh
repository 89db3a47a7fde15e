#!/bin/sh
# The game window's CPU use, memory and start under Xvfb, beside minimal SDL
# programs in a window of the same size (bench/minimal_presenter.cpp): one
# that pushes exactly the rectangles the game pushed at the battlefield, at
# the same moments and the same way; one that pushes a single pixel at the PC
# timer's rate, the least that shows a change; one that only wakes at that
# rate (each waking and taking its events as the game does); and the bare
# presenter, which presents the whole window at that rate through SDL's
# software renderer, as SDL draws on a display without a graphics card.
#
#   bench/window_cpu.sh [BUILD_DIR]     (default: build)
#
# Reports the CPU time per second at the battlefield (all threads, user and
# system) of the program and of the X server, which does the more work the
# more pixels it is sent, and both together beside each yardstick's; the
# resident memory and threads there and the median time from exec to the
# first picture beside the bare presenter's. Then the game's CPU while the
# menu waits and its presents a second with those that came too early for
# the timer's ticks (a tick that changes nothing presents nothing). Needs
# Xvfb and xdotool. The machine's other work moves the figures: each game's
# run is followed at once by the yardsticks that do its job, and pinned to
# two cores (taskset -c 2,3 bench/window_cpu.sh) the programs and the X
# server run where nothing else does.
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
starts=20                # of each program, for the time to the first picture

work=$(mktemp -d)
pid=
xvfb_pid=
cleanup() {
  for process in $pid $xvfb_pid; do kill "$process" 2> /dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

# Never started afresh when a program's window closes (-noreset): the next
# program, connecting while it did, would be refused.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3> "$work/display" 2> "$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
DISPLAY=:$(cat "$work/display")
export DISPLAY
export HOME="$work"

# cpu_ns PID: the CPU time its threads have used, in nanoseconds (finer than
# the clock ticks of /proc/PID/stat, which are 10 ms).
cpu_ns() { cat "/proc/$1"/task/*/schedstat | awk '{ ns += $1 } END { printf "%.0f\n", ns }'; }
# status_field PID FIELD: a number from /proc/PID/status (VmRSS in kB, Threads).
status_field() { awk -v field="$2:" '$1 == field { print $2 }' "/proc/$1/status"; }
now_ns() { date +%s%N; }

# The yardstick draws as SDL does where no graphics card draws.
presenter_environment="SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0"

# launch NAME COMMAND...: runs the command with the present counter; its
# process id in $pid.
launch() {
  name=$1
  shift
  KESTOVAN_PRESENT_LOG="$work/$name.presents" LD_PRELOAD="$counter" "$@" > /dev/null 2> "$work/$name.err" &
  pid=$!
}

# start NAME COMMAND...: launches the command, waits for its window and
# leaves its window in $window.
start() {
  launch "$@"
  window=$(xdotool search --sync --onlyvisible --pid "$pid" 2> /dev/null | head -n 1)
  xdotool windowfocus --sync "$window"
}

stop() {
  kill -TERM "$pid"
  wait "$pid" || true
  pid=
}

# measure SECONDS: the CPU nanoseconds of $pid and of the X server over that
# time in $used and $x_used; the window's start and end in $from_ns and $to_ns.
measure() {
  from_ns=$(now_ns)
  before=$(cpu_ns "$pid")
  x_before=$(cpu_ns "$xvfb_pid")
  sleep "$1"
  used=$(($(cpu_ns "$pid") - before))
  x_used=$(($(cpu_ns "$xvfb_pid") - x_before))
  to_ns=$(now_ns)
}

# presents_between LOG FROM TO: the presents' times within the window.
presents_between() { awk -v from="$2" -v to="$3" '$1 >= from && $1 <= to' "$1"; }

# first_picture_ms NAME COMMAND...: the median of $starts starts of the
# command, in milliseconds from exec to its first present.
first_picture_ms() {
  program=$1
  shift
  : > "$work/$program.starts"
  for attempt in $(seq "$starts"); do
    started_ns=$(now_ns)
    launch "$program$attempt" "$@"
    for _ in $(seq 1000); do [ -s "$work/$program$attempt.presents" ] && break; sleep 0.01; done
    [ -s "$work/$program$attempt.presents" ] || {
      echo "window_cpu.sh: $* showed no picture within 10 s: $(cat "$work/$program$attempt.err")" >&2
      exit 1
    }
    first_ns=$(head -n 1 "$work/$program$attempt.presents" | cut -d " " -f 1)
    echo $(((first_ns - started_ns) / 1000)) >> "$work/$program.starts"
    stop
  done
  sort -n "$work/$program.starts" | awk '{ us[NR] = $1 } END { print (us[int((NR + 1) / 2)] + us[int(NR / 2) + 1]) / 2000 }'
}

# The menu, waiting for its key.
start menu "$game"
xdotool key space
sleep 1
measure "$menu_seconds"
menu_ns=$used
stop

# The window's size, for the yardsticks'.
start size "$game"
size=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
stop

# measure_yardstick NAME SECONDS ARGUMENTS...: as measure, of minimal_presenter
# with the arguments after the window's size.
measure_yardstick() {
  name=$1
  seconds=$2
  shift 2
  # shellcheck disable=SC2086 # the environment's words, one a variable
  start "$name" env $presenter_environment "$presenter" "${size%x*}" "${size#*x}" "$@"
  sleep 1
  measure "$seconds"
  stop
}

# The battlefield, a few seconds after "2" at the menu, in several games;
# after each, the yardsticks that push the rectangles it pushed, at the same
# moments from the start of the measuring, that push a pixel a tick and that
# only wake, each for as long, so that the machine's other work weighs on
# each alike.
game_ns=0
game_x_ns=0
rectangles_ns=0
rectangles_x_ns=0
one_pixel_ns=0
one_pixel_x_ns=0
waking_ns=0
waking_x_ns=0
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
  game_ns=$((game_ns + used))
  game_x_ns=$((game_x_ns + x_used))
  game_seconds=$((game_seconds + seconds_per_run))
  stop # the present counter writes its log out as the program ends
  presents_between "$work/game$run.presents" "$from_ns" "$to_ns" > "$work/run.times"
  awk -v run="$run" '{ print run, $1 }' "$work/run.times" >> "$work/battlefield.times"
  awk -v from="$from_ns" '{
    $1 = sprintf("%.0f", $1 - from)
    print
  }' "$work/run.times" > "$work/run$run.rectangles"
  measure_yardstick rectangles "$seconds_per_run" --rectangles "$work/run$run.rectangles"
  rectangles_ns=$((rectangles_ns + used))
  rectangles_x_ns=$((rectangles_x_ns + x_used))
  measure_yardstick onepixel "$seconds_per_run" --one-pixel
  one_pixel_ns=$((one_pixel_ns + used))
  one_pixel_x_ns=$((one_pixel_x_ns + x_used))
  measure_yardstick waking "$seconds_per_run" --nothing
  waking_ns=$((waking_ns + used))
  waking_x_ns=$((waking_x_ns + x_used))
done

# shellcheck disable=SC2086 # the environment's words, one a variable
start presenter env $presenter_environment "$presenter" "${size%x*}" "${size#*x}"
sleep 1
measure "$presenter_seconds"
presenter_ns=$used
presenter_x_ns=$x_used
presenter_rss_kb=$(status_field "$pid" VmRSS)
presenter_threads=$(status_field "$pid" Threads)
stop

game_start_ms=$(first_picture_ms gamestart "$game")
# shellcheck disable=SC2086
presenter_start_ms=$(first_picture_ms presenterstart env $presenter_environment "$presenter" "${size%x*}" "${size#*x}")

awk -v per_second=1e9 -v menu="$menu_ns" -v menu_s="$menu_seconds" -v game="$game_ns" -v game_x="$game_x_ns" \
    -v game_s="$game_seconds" -v presenter="$presenter_ns" -v presenter_x="$presenter_x_ns" \
    -v presenter_s="$presenter_seconds" -v rectangles="$rectangles_ns" -v rectangles_x="$rectangles_x_ns" \
    -v one_pixel="$one_pixel_ns" -v one_pixel_x="$one_pixel_x_ns" -v waking="$waking_ns" -v waking_x="$waking_x_ns" \
    -v size="$size" -v rss_kb="$game_rss_kb" -v presenter_rss_kb="$presenter_rss_kb" \
    -v threads="$game_threads" -v presenter_threads="$presenter_threads" -v runs="$battlefield_runs" \
    -v game_start="$game_start_ms" -v presenter_start="$presenter_start_ms" -v starts="$starts" '
  BEGIN { tick_ns = 1e9 * 65536 / 1193182 }
  {
    if ($1 == run) {
      gap = $2 - last
      if (gap < tick_ns / 2) early++
      gaps++
      span += gap
    }
    run = $1
    last = $2
  }
  function ratio(a, b) { return b > 0 ? a / b : 0 }
  # cpu NAME PROGRAM_NS X_NS SECONDS GOAL: a line of CPU seconds a second, and
  # the ratio of the game'"'"'s together to these together.
  function cpu(name, program_ns, x_ns, seconds, goal,    together, line) {
    together = (program_ns + x_ns) / per_second / seconds
    line = sprintf("%-28s %10.4f %10.4f %10.4f", name, program_ns / per_second / seconds, x_ns / per_second / seconds, together)
    if (name != "game") {
      line = line sprintf(" %8.2f", ratio(game_cpu, together))
      if (goal != "") line = line sprintf("  %s %s", ratio(game_cpu, together) <= goal ? "<=" : "> ", goal)
    }
    print line
  }
  END {
    game_cpu = (game + game_x) / per_second / game_s
    printf "window %s; CPU s per s at the battlefield (%d s over %d games), the game'"'"'s together held against each:\n", size, game_s, runs
    printf "%-28s %10s %10s %10s %8s  %s\n", "", "program", "X server", "together", "ratio", "goal"
    cpu("game", game, game_x, game_s, "")
    cpu("same rectangles", rectangles, rectangles_x, game_s, 1.0)
    cpu("one pixel a tick", one_pixel, one_pixel_x, game_s, "")
    cpu("wakes only", waking, waking_x, game_s, 1.3)
    printf "%-28s %10s %10s %10s %8.2f\n", "one pixel / wakes only", "", "", "", \
      ratio(one_pixel + one_pixel_x, waking + waking_x)
    cpu("bare presenter", presenter, presenter_x, presenter_s, "")
    print "  same rectangles: pushes the rectangles the game pushed, at the same moments, each filled anew, as the game does"
    print "  one pixel a tick: pushes one pixel as the game pushes its rectangles, 18.2 times a second: the floor of showing a change"
    print "  wakes only:      wakes at the timer'"'"'s 18.2 ticks a second as the game does, takes its events, pushes nothing"
    print "  bare presenter:  stretches a 320 x 200 picture over the whole window and presents it, 18.2 times a second"
    printf "\n%-28s %12s %12s %8s\n", "", "game", "bare", "ratio"
    printf "%-28s %12.1f %12.1f %8.2f\n", "resident MB, battlefield", rss_kb / 1024, presenter_rss_kb / 1024, ratio(rss_kb, presenter_rss_kb)
    printf "%-28s %12d %12d %8.2f\n", "threads, battlefield", threads, presenter_threads, ratio(threads, presenter_threads)
    printf "%-28s %12.1f %12.1f %8.2f\n", "ms exec to first picture", game_start, presenter_start, ratio(game_start, presenter_start)
    printf "(the most memory and threads of the games; first picture: median of %d starts)\n", starts
    printf "game while the menu waits:   %.4f s of CPU per second (%d s)\n", menu / per_second / menu_s, menu_s
    printf "game presents:               %.2f a second (the timer: 18.21), %d early\n", (span > 0 ? gaps * 1e9 / span : 0), early
  }' "$work/battlefield.times"
