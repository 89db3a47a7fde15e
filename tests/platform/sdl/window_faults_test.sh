#!/bin/sh
# The game in a real window on a display of its own (own_display.sh runs it)
# against what goes wrong around it: a desktop's list of folders that is no
# file, a settings lock that another program keeps, a window that another
# program destroys, and a display that never answers.
#
#   window_faults_test.sh KESTOVAN MEMORY_LIMIT_KB SILENT_DISPLAY
#
# MEMORY_LIMIT_KB bounds each game's address space (0: no bound, as a
# sanitizer build needs), so that a game reading without limits ends soon.
# Every step waits for what it needs to see, within a bound of its own.
# Exits 77 (skipped) when xdotool is missing.
set -eu
command -v xdotool > /dev/null || { echo "window_faults_test.sh: xdotool is missing: skipped" && exit 77; }

game=$1
memory_limit_kb=$2
silent_display=$3
work=$(mktemp -d)
game_pid=
holder_pid=
silent_pid=
cleanup() {
  for process in $game_pid $holder_pid $silent_pid; do kill -9 "$process" 2> /dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

export HOME="$work" XDG_CONFIG_HOME="$work/config"
unset XDG_PICTURES_DIR
mkdir "$XDG_CONFIG_HOME" "$HOME/Pictures"

failures=0
failed() {
  echo "window_faults_test.sh: $case_name: $*" >&2
  failures=$((failures + 1))
}

# within SECONDS COMMAND...: whether the command succeeds within SECONDS,
# run again every tenth of a second.
within() {
  deadline=$(($(date +%s) + $1))
  shift
  until "$@"; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# start_game ARGUMENTS...: the game with the arguments, its window found
# and focused in $window; its output in $work/out and $work/err.
start_game() {
  (
    [ "$memory_limit_kb" = 0 ] || ulimit -v "$memory_limit_kb"
    exec "$game" "$@" > "$work/out" 2> "$work/err"
  ) &
  game_pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$game_pid" | head -n 1)
  [ -n "$window" ] || failed "no window appeared for $*"
  timeout 30 xdotool windowfocus --sync "$window"
}

# await_end [SIGNAL]: the game, sent SIGNAL if one is given, ends within 30
# s with 0.
await_end() {
  [ $# = 0 ] || kill -s "$1" "$game_pid" 2> /dev/null || true
  if ! within 30 game_gone; then
    failed "the game did not end"
    kill -9 "$game_pid"
  fi
  status=0
  wait "$game_pid" || status=$?
  game_pid=
  [ "$status" = 0 ] || failed "the game ended with $status: $(cat "$work/err")"
}
game_gone() { ! kill -0 "$game_pid" 2> /dev/null; }

# recorded KEY_FILE: the game printed its summary line, which is the last
# line of KEY_FILE too.
recorded() {
  grep -Eqx 'outcome=playing frames=[0-9]+ ticks=[0-9]+' "$work/out" || failed "printed \"$(cat "$work/out")\""
  [ "$(tail -n 1 "$1")" = "# $(cat "$work/out")" ] || failed "the recording ends \"$(tail -n 1 "$1")\""
}

# end_game: the game is killed, whatever became of it.
end_game() {
  kill -9 "$game_pid" 2> /dev/null || true
  wait "$game_pid" 2> /dev/null || true
  game_pid=
}

# --- The desktop's list of folders ---

# Where user-dirs.dirs is a pipe (without a writer) or a link to an endless
# device, PrintScreen saves its pictures in ~/Pictures as it does without
# the list, at once and in about the memory it takes then.
pictures_saved() { [ "$(find "$HOME/Pictures" -name 'kestovan-*.png' | wc -l)" = 2 ]; }
user_dirs=$XDG_CONFIG_HOME/user-dirs.dirs
for list in none pipe zero; do
  case_name="PrintScreen with user-dirs.dirs $list"
  case $list in
    pipe) mkfifo "$user_dirs" ;;
    zero) ln -s /dev/zero "$user_dirs" ;;
  esac
  start_game --mute
  xdotool key Print
  within 30 pictures_saved || failed "the pictures were not saved: $(ls "$HOME/Pictures")"
  peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$game_pid/status")
  echo "window_faults_test.sh: $case_name: at most $peak_kb kB"
  if [ "$list" = none ]; then
    usual_kb=$peak_kb
  elif [ $((peak_kb * 2)) -gt $((usual_kb * 3)) ]; then
    failed "it took $peak_kb kB, where it takes $usual_kb kB without the list"
  fi
  end_game
  rm -f "$user_dirs" "$HOME"/Pictures/*
done

# --- The settings ---

# Another program keeps the settings' lock: Alt+Enter gives the change up in
# one line and the game goes on, recording, until SIGTERM ends it as usual.
case_name="Alt+Enter with the settings' lock kept by another program"
settings=$XDG_CONFIG_HOME/kestovan/kestovan.conf
mkdir -p "${settings%/*}"
printf 'bell = on\n' > "$settings"
(
  exec 9> "$settings.lock"
  flock 9
  exec sleep 600
) &
holder_pid=$!
lock_held() { ! flock -n "$settings.lock" true; }
within 30 lock_held || failed "the lock was not taken"
start_game --record "$work/held.keys" --mute
xdotool key alt+Return
held_line="kestovan: the settings were not saved: another KESTOVAN holds them"
told_held() { grep -qx "$held_line" "$work/err"; }
within 30 told_held || failed "said \"$(cat "$work/err")\""
await_end TERM
grep -vqx "$held_line" "$work/err" && failed "said more: \"$(cat "$work/err")\""
[ "$(cat "$settings")" = "bell = on" ] || failed "the settings were changed: $(cat "$settings")"
recorded "$work/held.keys"
kill "$holder_pid"
holder_pid=

# --- The window ---

# Another X client destroys the window (as xdotool windowclose does), at the
# title or on the battlefield: the game ends as when its window is closed,
# with 0, its summary line and the recording's last line.
keys_taken() { [ "$(grep -c '^[0-9]' "$work/destroyed.keys")" -ge "$1" ]; }
for moment in title battlefield; do
  case_name="the window destroyed by another program at the $moment"
  start_game --record "$work/destroyed.keys" --mute
  if [ "$moment" = battlefield ]; then
    xdotool key space
    within 30 keys_taken 1 || failed "the title did not take Space"
    xdotool key 2
    within 30 keys_taken 2 || failed "the menu did not take 2"
  fi
  xdotool windowclose "$window"
  await_end
  recorded "$work/destroyed.keys"
  [ ! -s "$work/err" ] || failed "said \"$(cat "$work/err")\""
done

# --- The display ---

# A display that takes the connection and never answers: SIGINT (a Ctrl+C
# in the terminal), SIGTERM or SIGHUP ends the program as when its window is
# closed, with 0 and its summary line of a game not begun, no key file left.
"$silent_display" > "$work/silent" &
silent_pid=$!
silent_listens() { [ -s "$work/silent" ]; }
connections_taken() { [ "$(grep -c '^taken$' "$work/silent")" -ge "$1" ]; }
within 30 silent_listens || failed "the silent display did not start"
taken=0
for signal in INT TERM HUP; do
  case_name="SIG$signal while the display never answers"
  (
    export DISPLAY="$(head -n 1 "$work/silent")"
    exec env --default-signal=INT "$game" --record "$work/unanswered.keys" --mute > "$work/out" 2> "$work/err"
  ) &
  game_pid=$!
  taken=$((taken + 1))
  within 30 connections_taken "$taken" || failed "the game did not connect: $(cat "$work/err")"
  await_end "$signal"
  [ "$(cat "$work/out")" = "outcome=playing frames=0 ticks=0" ] || failed "printed \"$(cat "$work/out")\""
  [ ! -s "$work/err" ] || failed "said \"$(cat "$work/err")\""
  [ ! -e "$work/unanswered.keys" ] || failed "left the key file"
done
kill "$silent_pid"
silent_pid=

if [ "$failures" != 0 ]; then
  echo "window_faults_test.sh: failed" >&2
  exit 1
fi
echo "window_faults_test.sh: passed"
