#!/usr/bin/env bash
# kestovan --speak and "speech = on" against a speech server started here:
# speech-dispatcher on a socket of its own, with a module that needs no sound
# card (its generic module, made to write each message it is given into a
# file), and the window in SDL's dummy video driver. Then without a server:
# one line says so and the game plays on silent.
#
#   speech_test.sh KESTOVAN GOLDEN_FOLDER
#
# Exits 77 (skipped) where speech-dispatcher is not installed.
set -eu

game=$1
keys=$2/castle-then-tank.keys
if ! command -v speech-dispatcher > /dev/null; then
  echo "speech_test.sh: speech-dispatcher is not installed (scripts/packages/test.txt): skipped"
  exit 77
fi

work=$(mktemp -d)
server=
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2> /dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$work/server/modules" "$XDG_CONFIG_HOME/kestovan" "$XDG_RUNTIME_DIR"
said=$work/said
# The module writes what it says into the file; the sound icons that every
# module can play go to libao's null driver.
cat > "$work/server/speechd.conf" << END
AddModule "said" "sd_generic" "said.conf"
DefaultModule said
AudioOutputMethod "libao"
END
echo 'default_driver=null' > "$HOME/.libao"
cat > "$work/server/modules/said.conf" << END
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >> $said"
AddVoice "en" "MALE1" "plain"
GenericLanguage "en" "en" "utf-8"
END
socket=$work/speechd.sock
speech-dispatcher --run-single --config-dir "$work/server" --communication-method unix_socket \
  --socket-path "$socket" --pid-file "$work/speechd.pid" --log-dir "$work" --timeout 120 &
server=$!
for _ in $(seq 100); do
  [ -S "$socket" ] && break
  sleep 0.1
done
[ -S "$socket" ] || { echo "speech_test.sh: speech-dispatcher made no socket" >&2; exit 1; }
export SPEECHD_ADDRESS=unix_socket:$socket

failures=0
failed() {
  echo "speech_test.sh: $case_name: $*" >&2
  failures=$((failures + 1))
}

# play NAME ARGUMENTS...: the recorded game in the window at its own pace,
# which must end well with its summary line.
play() {
  case_name=$1
  shift
  rm -f "$said"
  status=0
  timeout 60 "$game" --play "$keys" "$@" > "$work/out" 2> "$work/err" || status=$?
  [ "$status" = 0 ] || failed "ended with $status: $(cat "$work/err")"
  grep -qx 'outcome=won frames=157 ticks=373' "$work/out" || failed "printed $(cat "$work/out")"
}

# Each sentence a line of the file, and the module makes a line of each
# sentence of a message. These come with a second or more before the picture
# moves on, so nothing cuts them short. The last is waited for 30 s at most,
# as the window tests wait, for a loaded machine.
heard() {
  for _ in $(seq 300); do
    grep -qx 'you win' "$said" 2> /dev/null && break
    sleep 0.1
  done
  for line in 'ORLEMBA KESTOVAN.' 'the red castle is 270 pixels away' 'the red castle is hit' \
              'the tank is destroyed' 'you win'; do
    grep -qxF "$line" "$said" 2> /dev/null || failed "\"$line\" not said in: $(cat "$said" 2> /dev/null)"
  done
  [ ! -s "$work/err" ] || failed "said on standard error: $(cat "$work/err")"
}

play spoken_for_one_run --speak
heard

echo 'speech = on' > "$XDG_CONFIG_HOME/kestovan/kestovan.conf"
play spoken_as_kept
heard

echo 'speech = off' > "$XDG_CONFIG_HOME/kestovan/kestovan.conf"
play silent_as_kept --speed 8
[ ! -e "$said" ] || failed "said: $(cat "$said")"

export SPEECHD_ADDRESS=unix_socket:$work/nobody.sock
play without_a_server --speak --speed 8
grep -qx 'kestovan: no speech (.*); the game plays on silent' "$work/err" || failed "told: $(cat "$work/err")"
[ "$(wc -l < "$work/err")" = 1 ] || failed "told more than one line: $(cat "$work/err")"

if [ "$failures" != 0 ]; then
  echo "speech_test.sh: $failures failed" >&2
  exit 1
fi
echo "speech_test.sh: every case passed"
