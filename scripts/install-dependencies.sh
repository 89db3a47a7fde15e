#!/usr/bin/env bash
# Installs the Debian packages of the lists named (scripts/packages/LIST.txt;
# all of them when none is named), skipping those already installed.
#
#   scripts/install-dependencies.sh [LIST...]     e.g. play, or play test
#
# Waits a few minutes for another package manager that is at work.
set -euo pipefail
cd "$(dirname "$0")/packages"

lock_wait_seconds=180
locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)

say() { echo "install-dependencies.sh: $*"; }

# The packages of a list: every word before a "#".
packages_of() { sed 's/#.*//' "$1.txt" | tr -s ' \t' '\n\n' | sed '/^$/d'; }
# What a list is for: its first line, a comment.
purpose_of() { sed -n '1s/^# *//p' "$1.txt"; }

# Installed, or provided by an installed package: a Node.js from elsewhere
# provides npm, and installing Debian's npm would remove it. grep reads all
# that dpkg-query writes: stopping at the first match would end dpkg-query by
# SIGPIPE, which pipefail takes for a failure.
installed() {
  dpkg-query -W -f='${Status}' "$1" 2> /dev/null | grep 'install ok installed' > /dev/null && return 0
  dpkg-query -W -f='${db:Status-Abbrev} ${Provides}\n' 2> /dev/null | grep -E "^ii .*[ ,]$1( |,|$)" > /dev/null
}

# Whether a process holds one of the package manager's locks (as /proc/locks
# names them: major:minor:inode of the file, in hexadecimal and decimal).
package_manager_busy() {
  local lock device inode id
  for lock in "${locks[@]}"; do
    [ -e "$lock" ] || continue
    device=$(stat -c %d "$lock")
    inode=$(stat -c %i "$lock")
    id=$(printf '%02x:%02x:%d' $(((device >> 8) & 0xfff)) $(((device & 0xff) | ((device >> 12) & 0xfff00))) "$inode")
    grep -q " $id " /proc/locks && return 0
  done
  return 1
}

wait_for_package_manager() {
  package_manager_busy || return 0
  say "another package manager is at work: waiting for it, at most $((lock_wait_seconds / 60)) minutes"
  local deadline=$((SECONDS + lock_wait_seconds))
  while package_manager_busy; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      say "the package manager was still busy after $((lock_wait_seconds / 60)) minutes: try again later"
      exit 1
    fi
    sleep 2
  done
}

lists=("$@")
if [ ${#lists[@]} -eq 0 ]; then
  for file in *.txt; do lists+=("${file%.txt}"); done
fi
missing=()
reasons=()
for list in "${lists[@]}"; do
  [ -e "$list.txt" ] || { say "no package list $list (scripts/packages/$list.txt)" >&2; exit 2; }
  wanted=()
  for package in $(packages_of "$list"); do installed "$package" || wanted+=("$package"); done
  [ ${#wanted[@]} -eq 0 ] && continue
  missing+=("${wanted[@]}")
  reasons+=("for $(purpose_of "$list"): ${wanted[*]}")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
apt_get=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout="$lock_wait_seconds")
joined=$(printf '; %s' "${reasons[@]}")
say "installing with apt-get ${joined#; }"
wait_for_package_manager
"${apt_get[@]}" update
wait_for_package_manager
"${apt_get[@]}" install -y --no-install-recommends "${missing[@]}"
