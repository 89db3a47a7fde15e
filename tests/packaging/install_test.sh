#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop user
# gets, then builds the Debian package and checks its contents, its
# dependencies and what lintian finds in it (no error; each warning is one
# that packaging/lintian-overrides explains). Usage: install_test.sh BUILD_DIR
set -uo pipefail

build=$1
source=$(cd "$(dirname "$0")/../.." && pwd)
cmake=${CMAKE:-cmake}
cpack=${CPACK:-cpack}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

version=$(sed -n 's/^project(kestovan VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

icon_sizes=(16 32 48 64 128 256)
expected_files=(
  games/kestovan
  games/kestovan-replay
  share/applications/kestovan.desktop
  share/kestovan/screenshots/battlefield.png
  share/metainfo/invalid.kestovan.Kestovan.metainfo.xml
  share/doc/kestovan/copyright
  share/doc/kestovan/changelog.gz
  share/man/man6/kestovan.6.gz
  share/man/man6/kestovan-replay.6.gz
)
for size in "${icon_sizes[@]}"; do
  expected_files+=("share/icons/hicolor/${size}x${size}/apps/kestovan.png")
done
expected=$(printf '%s\n' "${expected_files[@]}" | sort)

# --- the installation ---
prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$work/install.log")"

installed=$(cd "$prefix" && find . -type f -printf '%P\n' | sort)
[ "$installed" = "$expected" ] ||
  fail "installed files differ from the expected ones:"$'\n'"$(diff <(echo "$expected") <(echo "$installed"))"

for program in kestovan kestovan-replay; do
  [ -x "$prefix/games/$program" ] || fail "games/$program is not executable"
done

for size in "${icon_sizes[@]}"; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/kestovan.png
  [ -f "$icon" ] || continue
  measured=$(identify -format '%m %wx%h' "$icon" 2>&1)
  [ "$measured" = "PNG ${size}x${size}" ] || fail "icon ${size}x${size} is $measured"
done

desktop=$prefix/share/applications/kestovan.desktop
if [ -f "$desktop" ]; then
  # It reports hints on a valid entry too, with status 0: the entry must give none.
  validation=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$validation" ] ||
    fail "desktop-file-validate: $validation"
  for line in 'Type=Application' 'Exec=kestovan' 'Icon=kestovan' 'Terminal=false' 'Categories=Game;StrategyGame;'; do
    grep -qxF "$line" "$desktop" || fail "the desktop entry has no line $line"
  done
  for key in Name Comment; do
    grep -q "^$key=." "$desktop" || fail "the desktop entry has no $key"
  done
fi

metainfo=$prefix/share/metainfo/invalid.kestovan.Kestovan.metainfo.xml
if [ -f "$metainfo" ]; then
  # Offline, so the screenshot's web address is not fetched; hints are
  # allowed, warnings and errors are not.
  validation=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1) ||
    fail "appstreamcli validate: $validation"
  ! grep -q '^[WE]:' <<< "$validation" || fail "appstreamcli validate: $validation"
  grep -qF '<launchable type="desktop-id">kestovan.desktop</launchable>' "$metainfo" ||
    fail "the metainfo does not name the desktop entry"
  grep -qF "<release version=\"$version\"" "$metainfo" ||
    fail "the metainfo's release is not the project's version"
fi
screenshot=$prefix/share/kestovan/screenshots/battlefield.png
[ ! -f "$screenshot" ] || [ "$(identify -format '%m %wx%h' "$screenshot" 2>&1)" = "PNG 320x200" ] ||
  fail "the screenshot is $(identify -format '%m %wx%h' "$screenshot" 2>&1)"

for page in kestovan kestovan-replay; do
  file=$prefix/share/man/man6/$page.6.gz
  [ -f "$file" ] || continue
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >"$work/$page.txt")
  [ -z "$warnings" ] || fail "man --warnings $page.6: $warnings"
  for section in NAME SYNOPSIS DESCRIPTION 'EXIT STATUS'; do
    grep -qx "$section" "$work/$page.txt" || fail "$page.6 has no $section section"
  done
done

grep -q 'Attribution-ShareAlike 4.0' "$prefix/share/doc/kestovan/copyright" 2>/dev/null ||
  fail "the fonts' licence is not installed"
zcat "$prefix/share/doc/kestovan/changelog.gz" 2>/dev/null | head -n 1 | grep -q "^kestovan ($version) " ||
  fail "the changelog does not open with version $version"

# The installed tool runs on its own: the title screen waits for a key that
# never comes, so the run stops at its tick limit.
summary=$("$prefix/games/kestovan-replay" --max-ticks 20 2>&1)
status=$?
[ "$status" -eq 3 ] && [ "$summary" = "outcome=playing frames=0 ticks=20" ] ||
  fail "the installed kestovan-replay gave status $status and: $summary"

# --- the Debian package ---
if "$cpack" --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1; then
  package=$(find "$work/package" -maxdepth 1 -name '*.deb' -print -quit)
  echo "Package $(basename "$package"):"
  dpkg-deb -c "$package"
  dpkg-deb -f "$package" Package Version Architecture Section Depends

  packaged=$(dpkg-deb -c "$package" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | sort)
  [ "$packaged" = "$expected" ] ||
    fail "packaged files differ from the expected ones:"$'\n'"$(diff <(echo "$expected") <(echo "$packaged"))"

  depends=$(dpkg-deb -f "$package" Depends)
  [[ $depends == *libsdl2-2.0-0* ]] || fail "the package does not depend on the SDL2 runtime: $depends"
  [[ $depends != *-dev* ]] || fail "the package depends on a -dev package: $depends"

  if command -v lintian > /dev/null; then
    # Errors and warnings; lintian's own remark on running as root aside.
    findings=$(lintian --tag-display-limit 0 "$package" 2>&1 | grep -v 'running with root privileges')
    echo "lintian: ${findings:-nothing to say}"
    ! grep -q '^E: ' <<< "$findings" || fail "lintian finds errors in the package: $findings"
    ! grep -q '^W: ' <<< "$findings" || fail "lintian finds warnings that packaging/lintian-overrides does not explain: $findings"
  else
    fail "lintian is missing"
  fi
else
  fail "cpack: $(cat "$work/cpack.log")"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures install and package checks failed"
  exit 1
fi
echo "install and package checks passed"
