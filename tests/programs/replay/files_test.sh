#!/usr/bin/env bash
# kestovan-replay and the files around it, from the command line: what it
# refuses before it runs (one line, exit code 2, nothing it was given
# changed), outputs on a full disk, reading that stays bounded, and the
# standard streams.
#
#   files_test.sh KESTOVAN_REPLAY MEMORY_LIMIT_KB
#
# MEMORY_LIMIT_KB bounds each run's address space (0: no bound, as a
# sanitizer build needs), so that reading without limits ends soon.
# The cases with a device node of their own need root, and those on a full
# disk a small file system of their own (a tmpfs, else a loop device), which
# a user namespace gives where root is not had; where they cannot be made the
# cases are skipped, with a line that says so.
set -eu

if [ "$(id -u)" != 0 ] && [ -z "${FILES_TEST_NAMESPACE:-}" ] && unshare -rm true 2> /dev/null; then
  FILES_TEST_NAMESPACE=1 exec unshare -rm "$0" "$@"
fi

replay=$1
memory_limit_kb=$2
here=$(dirname "$0")
keys=$here/keys/lost.keys
work=$(mktemp -d)
files=$work/files  # what the cases are given
mkdir "$files"
mounted=
cleanup() {
  if [ -n "$mounted" ]; then umount "$mounted" 2> /dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

failures=0
failed() {
  echo "files_test.sh: $case_name: $*" >&2
  failures=$((failures + 1))
}

# Every name below $files with its kind, size, permissions, inode and
# contents: any change to what a case was given shows.
snapshot() {
  find "$files" -printf '%P %y %s %m %i\n' | sort
  find "$files" -type f -print0 | sort -z | xargs -0 -r md5sum
}

# Runs the replay with standard input and output from/to the files named, or
# closed for "closed"; standard input may be "yes", endless key lines.
run_replay() {
  input=$1
  output=$2
  shift 2
  status=0
  (
    [ "$memory_limit_kb" = 0 ] || ulimit -v "$memory_limit_kb"
    case $input/$output in
      closed/*) exec timeout 60 "$replay" "$@" <&- > "$output" ;;
      */closed) exec timeout 60 "$replay" "$@" < "$input" >&- ;;
      yes/*) yes '0 Space' | timeout 60 "$replay" "$@" > "$output" ;;
      *) exec timeout 60 "$replay" "$@" < "$input" > "$output" ;;
    esac
  ) 2> "$work/stderr" || status=$?
}

# refused NAME INPUT OUTPUT MESSAGE ARGUMENTS...: the replay ends with code
# 2 and the one line "kestovan-replay: MESSAGE", writes nothing on standard
# output and changes nothing.
refused() {
  case_name=$1
  input=$2
  output=$3
  message=$4
  shift 4
  snapshot > "$work/before"
  : > "$work/stdout"
  run_replay "$input" "$output" "$@"
  [ "$status" = 2 ] || failed "ended with $status, not 2: $(cat "$work/stderr")"
  [ "$(cat "$work/stderr")" = "kestovan-replay: $message" ] || failed "said \"$(cat "$work/stderr")\", not \"$message\""
  [ ! -s "$work/stdout" ] || failed "wrote on standard output: $(head -c 200 "$work/stdout")"
  snapshot > "$work/after"
  cmp -s "$work/before" "$work/after" || failed "changed what it was given: $(diff "$work/before" "$work/after")"
}

skipped() {
  echo "files_test.sh: $1: skipped, $2"
}

stdout=$work/stdout
printf 'the trace of the run before\n' > "$files/trace.jsonl"
printf 'the picture of the run before\n' > "$files/final.png"
printf 'the animation of the run before\n' > "$files/game.gif"
cp "$keys" "$files/game.keys"
ln -s game.keys "$files/link to the keys"
ln "$files/game.keys" "$files/hard link to the keys"
mkdir "$files/folder"
mkfifo "$files/pipe"
device=
if [ "$(id -u)" = 0 ] && mknod "$files/device" b 7 0 2> /dev/null; then  # like the system's first loop device
  device=$files/device
fi

# An output in the place of something that is not a file.
for option in --trace --final --gif; do
  refused "$option into a folder" /dev/null "$stdout" "cannot write $files/folder: it is a folder" \
    --keys "$keys" "$option" "$files/folder"
  refused "$option into a pipe" /dev/null "$stdout" "cannot write $files/pipe: it is a pipe" \
    --keys "$keys" "$option" "$files/pipe"
  if [ -n "$device" ]; then
    refused "$option into a device" /dev/null "$stdout" "cannot write $device: it is a device" \
      --keys "$keys" "$option" "$device"
  else
    skipped "$option into a device" "no device node can be made here"
  fi
done
refused "--frames into a file" /dev/null "$stdout" "cannot write the frames into $files/final.png: it is no folder" \
  --keys "$keys" --frames "$files/final.png"

# One file for two options.
refused "one name for the trace and the final picture" /dev/null "$stdout" "--trace and --final name the same file" \
  --keys "$keys" --trace "$files/trace.jsonl" --final "$files/trace.jsonl"
refused "one name for the trace and the GIF" /dev/null "$stdout" "--trace and --gif name the same file" \
  --keys "$keys" --trace "$files/game.gif" --gif "$files/game.gif"
refused "the key file as the trace" /dev/null "$stdout" "--keys and --trace name the same file" \
  --keys "$files/game.keys" --trace "$files/folder/../game.keys"
refused "the key file as the GIF through a link" /dev/null "$stdout" "--keys and --gif name the same file" \
  --keys "$files/game.keys" --gif "$files/link to the keys"
refused "the key file as the final picture by a second name" /dev/null "$stdout" \
  "--keys and --final name the same file" --keys "$files/game.keys" --final "$files/hard link to the keys"
refused "the keys on standard input as the trace" "$files/game.keys" "$stdout" "--keys and --trace name the same file" \
  --keys - --trace "$files/game.keys"
refused "two outputs on standard output" /dev/null "$stdout" "--trace and --gif both name standard output" \
  --keys "$keys" --trace - --gif -

# Key files that cannot be read, or would not end.
refused "an endless line" /dev/null "$stdout" "/dev/zero:1: the line is longer than 1 MB" --keys /dev/zero
refused "endless lines" yes "$stdout" "cannot read standard input: it is longer than 64 MB" --keys -
refused "a read error" /dev/null "$stdout" "cannot read /proc/self/mem: Input/output error" --keys /proc/self/mem
refused "standard input a folder" "$files/folder" "$stdout" "cannot read standard input: Is a directory" --keys -
refused "standard input closed" closed "$stdout" "cannot read standard input: Bad file descriptor" --keys -

# Standard output that cannot take the summary line.
refused "standard output full" /dev/null /dev/full "cannot write the summary line: No space left on device" \
  --keys "$keys" --max-ticks 5
refused "standard output closed" /dev/null closed "cannot write standard output: it is closed" \
  --keys "$keys" --max-ticks 5

# Outputs on a full disk: a small file system of its own, filled up.
full=$files/full
mkdir "$full"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=256k tmpfs "$full" 2> /dev/null; then
  mounted=$full
elif [ "$(id -u)" = 0 ] && truncate -s 1M "$work/disk" && mkfs.ext2 -q -F "$work/disk" 2> /dev/null &&
  mount -o loop "$work/disk" "$full" 2> /dev/null; then
  mounted=$full
fi
if [ -n "$mounted" ]; then
  mkdir "$full/frames"
  for file in trace.jsonl final.png game.gif frames/000000.png; do
    printf 'from the run before\n' > "$full/$file"
  done
  dd if=/dev/zero of="$full/filler" bs=4k 2> /dev/null || true
  # full_disk OPTION NAME FILE: OPTION with $full/NAME fails on $full/FILE.
  full_disk() {
    refused "$1 on a full disk" /dev/null "$stdout" "cannot write $full/$3: No space left on device" \
      --keys "$keys" "$1" "$full/$2"
  }
  full_disk --trace trace.jsonl trace.jsonl
  full_disk --final final.png final.png
  full_disk --gif game.gif game.gif
  full_disk --frames frames frames/000000.png
else
  skipped "outputs on a full disk" "neither a small tmpfs nor a loop device could be mounted"
fi

# Key files that would run for days, and refusals that quote what they got
# escaped and short.
printf '4294967295 Space\n' > "$work/late.keys"
refused "a tick beyond a day" /dev/null "$stdout" \
  "$work/late.keys:1: tick 4294967295 is later than a day of ticks (1573040)" --keys "$work/late.keys"
refused "a value with a line end" /dev/null "$stdout" \
  'unknown option "--max-ticks\x0A5" (see --help)' --keys "$keys" "--max-ticks
5"
long_value=$(head -c 120000 /dev/zero | tr '\0' 7)
refused "a long value" /dev/null "$stdout" \
  "--max-ticks wants a whole number of ticks, not \"$(printf '7%.0s' $(seq 40))...\" (see --help)" \
  --keys "$keys" --max-ticks "$long_value"
refused "a key file's name with a line end" /dev/null "$stdout" \
  "cannot read $work/no\x0Ased.keys: No such file or directory" --keys "$work/no
sed.keys"
refused "an argument after --" /dev/null "$stdout" 'unexpected argument "--keys" (see --help)' -- --keys "$keys"

# The end of the options, a target name as long as a name can be, and
# character devices written as they are.
# accepted NAME ARGUMENTS...: the replay ends with 0 and the summary line on
# standard output.
accepted() {
  case_name=$1
  shift
  run_replay /dev/null "$stdout" "$@"
  [ "$status" = 0 ] || failed "ended with $status: $(cat "$work/stderr")"
  grep -q '^outcome=lost frames=[0-9]* ticks=[0-9]*$' "$stdout" || failed "no summary line: $(cat "$stdout")"
}
accepted "-- after the options" --keys "$keys" --
long_name=$files/$(head -c 250 /dev/zero | tr '\0' n)
accepted "a target of 250 bytes" --keys "$keys" --trace "$long_name"
[ -s "$long_name" ] || failed "the trace is not there"
rm -f "$long_name"
accepted "the trace into /dev/null" --keys "$keys" --trace /dev/null
[ -c /dev/null ] || failed "/dev/null is no longer a device"
refused "the trace into /dev/full" /dev/null "$stdout" "cannot write /dev/full: No space left on device" \
  --keys "$keys" --trace /dev/full
[ -c /dev/full ] || failed "/dev/full is no longer a device"

# An output named as standard output by another name is written there, and
# the summary line goes to standard error.
case_name="the trace into /dev/stdout"
run_replay /dev/null "$stdout" --keys "$keys" --trace /dev/stdout
[ "$status" = 0 ] || failed "ended with $status: $(cat "$work/stderr")"
[ "$(head -c 10 "$stdout")" = '{"frame":1' ] || failed "standard output holds no trace: $(head -c 100 "$stdout")"
grep -q '^outcome=lost frames=[0-9]* ticks=[0-9]*$' "$work/stderr" || failed "no summary line: $(cat "$work/stderr")"
refused "the trace into /dev/stdout beside another output there" /dev/null "$stdout" \
  "--trace and --gif both name standard output" --keys "$keys" --trace /dev/stdout --gif -

# A large key file takes memory near its size, not many times that: 63 lines
# of 1 MB texts, or 10.5 million lines of one key, each then refused at its
# last line so that no game is played.
if [ "$memory_limit_kb" != 0 ] && [ -x /usr/bin/time ]; then
  text=$(head -c 1048000 /dev/zero | tr '\0' a)
  for _ in $(seq 63); do printf '0 "%s"\n' "$text"; done > "$work/texts.keys"
  echo "1 Nope" >> "$work/texts.keys"
  yes '0 a' | head -n 10500000 > "$work/lines.keys"
  echo "1 Nope" >> "$work/lines.keys"
  for large in texts lines; do
    case_name="a key file of $large"
    size_kb=$(($(stat -c %s "$work/$large.keys") / 1024))
    status=0
    /usr/bin/time -f %M -o "$work/peak" "$replay" --keys "$work/$large.keys" > /dev/null 2> "$work/stderr" || status=$?
    peak_kb=$(tail -n 1 "$work/peak")
    echo "files_test.sh: $case_name, $size_kb kB: at most $peak_kb kB resident"
    [ "$status" = 2 ] || failed "ended with $status: $(cat "$work/stderr")"
    [ "$peak_kb" -le $((size_kb * 3)) ] || failed "took $peak_kb kB for a file of $size_kb kB"
  done
  rm -f "$work/texts.keys" "$work/lines.keys"
else
  skipped "large key files" "no bound on the memory here (a sanitizer build) or no /usr/bin/time"
fi

# The line ends of any system read alike: a recording's start line, its
# comments and its keys, ended by LF, CR LF or CR alone, give one game.
printf 'start 07:30:00.00\n# a lost game\n0 Enter\n1 2\n# outcome=lost\n' > "$work/lf.keys"
sed 's/$/\r/' "$work/lf.keys" > "$work/cr-lf.keys"
tr '\n' '\r' < "$work/lf.keys" > "$work/cr.keys"
run_replay /dev/null "$work/lf.trace" --keys "$work/lf.keys" --trace -
for line_end in cr-lf cr; do
  case_name="a key file of $line_end line ends"
  run_replay /dev/null "$stdout" --keys "$work/$line_end.keys" --trace -
  [ "$status" = 0 ] || failed "ended with $status: $(cat "$work/stderr")"
  cmp -s "$stdout" "$work/lf.trace" || failed "played another game than the file of LF line ends"
done

# One output on standard output: the summary line goes to standard error.
case_name="the final picture on standard output"
run_replay /dev/null "$stdout" --keys "$keys" --final -
[ "$status" = 0 ] || failed "ended with $status: $(cat "$work/stderr")"
[ "$(head -c 8 "$stdout" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || failed "standard output holds no PNG"
grep -q '^outcome=lost frames=[0-9]* ticks=[0-9]*$' "$work/stderr" || failed "no summary line: $(cat "$work/stderr")"

if [ "$failures" != 0 ]; then
  echo "files_test.sh: failed" >&2
  exit 1
fi
echo "files_test.sh: passed"
