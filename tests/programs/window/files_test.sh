#!/usr/bin/env bash
# kestovan and the files around it, from the command line, in a window of
# SDL's dummy video driver (no display needed): the settings file that is no
# file or holds odd bytes, recordings that meet another recorder, a signal,
# a full disk or a link, key files that would run for days, and messages
# that quote what they got.
#
#   files_test.sh KESTOVAN KEYS_FOLDER
#
# The cases on a full disk need a small file system of their own (a tmpfs),
# which a user namespace gives where root is not had; where it cannot be
# made they are skipped, with a line that says so.
set -eu

if [ "$(id -u)" != 0 ] && [ -z "${FILES_TEST_NAMESPACE:-}" ] && unshare -rm true 2> /dev/null; then
  FILES_TEST_NAMESPACE=1 exec unshare -rm "$0" "$@"
fi

game=$1
keys=$2/lost.keys
work=$(mktemp -d)
mounted=
recorder=
cleanup() {
  if [ -n "$recorder" ]; then kill "$recorder" 2> /dev/null || true; fi
  if [ -n "$mounted" ]; then umount "$mounted" 2> /dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export HOME=$work XDG_CONFIG_HOME=$work/config
settings=$XDG_CONFIG_HOME/kestovan/kestovan.conf
mkdir -p "${settings%/*}"

failures=0
failed() {
  echo "files_test.sh: $case_name: $*" >&2
  failures=$((failures + 1))
}

skipped() {
  echo "files_test.sh: $1: skipped, $2"
}

# run NAME STATUS OUTPUT ERROR ARGUMENTS...: kestovan with the arguments,
# within 20 s, ends with STATUS, its standard output exactly OUTPUT (or
# matching it, when OUTPUT starts with "~") and its standard error exactly
# ERROR. Standard input is $input (/dev/null unless set; "closed" closes it).
input=/dev/null
run() {
  case_name=$1
  expected_status=$2
  expected_output=$3
  expected_error=$4
  shift 4
  status=0
  if [ "$input" = closed ]; then
    timeout 20 "$game" "$@" <&- > "$work/out" 2> "$work/err" || status=$?
  else
    timeout 20 "$game" "$@" < "$input" > "$work/out" 2> "$work/err" || status=$?
  fi
  [ "$status" = "$expected_status" ] || failed "ended with $status, not $expected_status: $(head -c 300 "$work/err")"
  case $expected_output in
    "~"*) grep -Eq "${expected_output#"~"}" "$work/out" || failed "printed \"$(head -c 300 "$work/out")\"" ;;
    *) [ "$(cat "$work/out")" = "$expected_output" ] || failed "printed \"$(head -c 300 "$work/out")\"" ;;
  esac
  [ "$(cat "$work/err")" = "$expected_error" ] ||
    failed "said \"$(head -c 300 "$work/err" | cat -v)\", not \"$expected_error\""
}

summary='~^outcome=lost frames=[0-9]+ ticks=[0-9]+$'
version=$("$game" --version)

# --- The settings file ---

# A pipe in its place: --help and --version do not even look, a game passes
# it over with one line.
mkfifo "$settings"
run "--version with a pipe for the settings" 0 "$version" "" --version
run "--help with a pipe for the settings" 0 "~^usage: kestovan" "" --help
run "a game with a pipe for the settings" 0 "$summary" \
  "kestovan: cannot read $settings: it is a pipe; the settings are left at their defaults" \
  --play "$keys" --speed 64 --mute
rm "$settings"

# A device, random bytes and a byte-order mark.
ln -s /dev/zero "$settings"
run "/dev/zero for the settings" 0 "$summary" \
  "kestovan: cannot read $settings: it is a device; the settings are left at their defaults" \
  --play "$keys" --speed 64 --mute
rm "$settings"
printf '\033[2J\001\377 = \n\nbell = 0123456789012345678901234567890123456789 and more\n' > "$settings"
run "odd bytes in the settings" 0 "$summary" \
  "kestovan: $settings:1: unknown setting \"\\x1B[2J\\x01\\xFF\", ignored
kestovan: $settings:3: \"0123456789012345678901234567890123456789...\" is no value for bell (on or off), ignored" \
  --play "$keys" --speed 64 --mute
printf '\357\273\277window = 800x600\n' > "$settings"
run "a byte-order mark before the settings" 0 "$summary" "" --play "$keys" --speed 64 --mute
rm "$settings"

# --- The command line ---

run "-- after the options" 0 "$version" "" --version --
run "an argument after --" 2 "" 'kestovan: unexpected argument "--version" (see --help)' -- --version
long_size=$(head -c 120000 /dev/zero | tr '\0' 9)
run "a long value" 2 "" \
  "kestovan: --window wants WIDTHxHEIGHT, from 320x240 to 16384x16384, not \"$(printf '9%.0s' $(seq 40))...\" (see --help)" \
  --window "$long_size"
run "a value with a line end" 2 "" \
  'kestovan: --window wants WIDTHxHEIGHT, from 320x240 to 16384x16384, not "640x480\x0A" (see --help)' \
  --window "640x480
"
case_name="--help in 80 columns"
widest=$("$game" --help | awk '{ if (length($0) > widest) widest = length($0) } END { print widest }')
[ "$widest" -le 80 ] || failed "a line of --help is $widest columns wide"

# --- Key files ---

printf '4294967295 Space\n' > "$work/late.keys"
run "a tick beyond a day" 2 "" "kestovan: $work/late.keys:1: tick 4294967295 is later than a day of ticks (1573040)" \
  --play "$work/late.keys"
{
  printf '\357\273\277'
  cat "$keys"
} > "$work/marked.keys"
run "a byte-order mark before the keys" 0 "$summary" "" --play "$work/marked.keys" --speed 64 --mute
# The line ends of any system read alike: a recording's start line, its
# comments and its keys, ended by LF, CR LF or CR alone.
printf 'start 07:30:00.00\n# a lost game\n0 Enter\n1 2\n# outcome=lost\n' > "$work/lf.keys"
run "a key file of LF line ends" 0 "$summary" "" --play "$work/lf.keys" --speed 64 --mute
lf_summary=$(cat "$work/out")
sed 's/$/\r/' "$work/lf.keys" > "$work/cr-lf.keys"
tr '\n' '\r' < "$work/lf.keys" > "$work/cr.keys"
for line_end in cr-lf cr; do
  run "a key file of $line_end line ends" 0 "$lf_summary" "" --play "$work/$line_end.keys" --speed 64 --mute
done
input=closed
run "--play - with standard input closed" 2 "" "kestovan: cannot read standard input: Bad file descriptor" --play -
input=/dev/null

# --- Recording ---

# start_recording FILE: a recorder into FILE, waiting at the title, once the
# file holds its start line.
# start_recording FILE NAME: the same with --record NAME, standard output
# going into FILE.
start_recording() {
  rm -f "$1"
  # SIGINT as a terminal's Ctrl+C sends it, where a shell without job
  # control starts its background commands with SIGINT ignored.
  if [ $# = 1 ]; then
    env --default-signal=INT "$game" --record "$1" --mute > "$work/recorder.out" 2> "$work/recorder.err" &
  else
    env --default-signal=INT "$game" --record "$2" --mute > "$1" 2> "$work/recorder.err" &
  fi
  recorder=$!
  for _ in $(seq 200); do
    grep -q '^start ' "$1" 2> /dev/null && return 0
    sleep 0.05
  done
  failed "the recorder did not start: $(cat "$work/recorder.err")"
}

# stop_recording SIGNAL FILE [STATUS [SUMMARY]]: the recorder ends on the
# signal with STATUS (0 unless given), the summary line in SUMMARY (its
# standard output unless given) and in a comment at the end of FILE, which
# starts with its start line.
stop_recording() {
  kill -s "$1" "$recorder" 2> /dev/null || true
  status=0
  wait "$recorder" || status=$?
  recorder=
  [ "$status" = "${3:-0}" ] || failed "ended on SIG$1 with $status: $(cat "$work/recorder.err")"
  summary_file=${4:-$work/recorder.out}
  grep -Eqx 'outcome=playing frames=[0-9]+ ticks=[0-9]+' "$summary_file" ||
    failed "printed \"$(cat "$summary_file")\" on SIG$1"
  [ "$(head -c 6 "$2")" = "start " ] && [ "$(tail -n 1 "$2")" = "# $(cat "$summary_file")" ] ||
    failed "recorded \"$(cat "$2")\""
}

for signal in INT TERM HUP; do
  case_name="SIG$signal while recording"
  start_recording "$work/signalled.keys"
  stop_recording "$signal" "$work/signalled.keys"
done

# A key file removed, or another put in its place, while it is recorded: the
# keys go into a file beside it, which one line names, and the program ends
# with 2 (the summary line printed as ever); what took its place is left.
for fate in removed replaced; do
  case_name="a key file $fate while recorded"
  start_recording "$work/$fate.keys"
  case $fate in
    removed) rm "$work/$fate.keys" ;;
    replaced) printf 'mine\n' > "$work/other" && mv "$work/other" "$work/$fate.keys" ;;
  esac
  stop_recording TERM "$work/$fate-kept.keys" 2
  [ "$(cat "$work/recorder.err")" = "kestovan: $work/$fate.keys was removed or replaced while the game was recorded; \
its keys are in $work/$fate-kept.keys" ] || failed "said \"$(cat "$work/recorder.err")\""
  case $fate in
    removed) [ ! -e "$work/$fate.keys" ] || failed "the file is back: $(cat "$work/$fate.keys")" ;;
    replaced) [ "$(cat "$work/$fate.keys")" = mine ] || failed "the file in its place holds $(cat "$work/$fate.keys")" ;;
  esac
done

# A recording whose standard output goes into its key file, by "-", by
# another name of standard output or by its own: the keys go there as
# they come, and the summary line to standard error instead.
for name in - /dev/stdout "$work/own.keys"; do
  case_name="--record $name on standard output"
  start_recording "$work/own.keys" "$name"
  stop_recording TERM "$work/own.keys" 0 "$work/recorder.err"
done

case_name="a second recorder of one file"
start_recording "$work/one.keys"
cp "$work/one.keys" "$work/one.before"
run "$case_name" 2 "" "kestovan: cannot write $work/one.keys: another program is writing it" --record "$work/one.keys"
cmp -s "$work/one.keys" "$work/one.before" || failed "the second recorder changed the file"
kill -0 "$recorder" || failed "the first recorder has gone"
stop_recording TERM "$work/one.keys"
[ "$(grep -c '^start ' "$work/one.keys")" = 1 ] || failed "the file holds more than one recording: $(cat "$work/one.keys")"

case_name="a recording through a link to a file not there yet"
ln -s made.keys "$work/link.keys"
"$game" --record "$work/link.keys" --mute > "$work/recorder.out" 2> "$work/recorder.err" &
recorder=$!
for _ in $(seq 200); do
  grep -q '^start ' "$work/made.keys" 2> /dev/null && break
  sleep 0.05
done
stop_recording TERM "$work/made.keys"
[ -L "$work/link.keys" ] || failed "the link is gone"

full=$work/full
mkdir "$full"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=64k tmpfs "$full" 2> /dev/null; then
  mounted=$full
  dd if=/dev/zero of="$full/filler" bs=4k 2> /dev/null || true
  run "a recording on a full disk" 2 "" "kestovan: cannot write $full/game.keys: No space left on device" \
    --record "$full/game.keys" --mute
  [ ! -e "$full/game.keys" ] || failed "left $(stat -c %s "$full/game.keys") bytes behind"
else
  skipped "a recording on a full disk" "no small tmpfs could be mounted"
fi

if [ "$failures" != 0 ]; then
  echo "files_test.sh: failed" >&2
  exit 1
fi
echo "files_test.sh: passed"
