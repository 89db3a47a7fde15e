#!/usr/bin/env bash
# Fetches the Debian sources of SDL2, libpng and giflib into a folder and
# cross-builds them there as static libraries for 64-bit Windows, with the
# project's toolchain file; zlib comes from Debian's mingw-w64 package. Does
# nothing when the folder holds them already.
#
#   scripts/windows-libraries.sh FOLDER    then FOLDER/prefix holds them
#
# The sources come through apt-get with a configuration of its own in
# FOLDER/apt, whose deb-src lines stand beside the system's Debian deb lines:
# the system's own configuration is left as it is.
set -euo pipefail

[ $# -eq 1 ] && [ -n "$1" ] || { echo "usage: scripts/windows-libraries.sh FOLDER" >&2; exit 2; }
source=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
folder=$(cd "$1" && pwd)
prefix=$folder/prefix
# What the libraries were built by: this script and the toolchain file.
toolchain=$source/cmake/x86_64-w64-mingw32.cmake
built_by=$(cat "$0" "$toolchain" | sha256sum | cut -d' ' -f1)
done_mark=$prefix/built-by
[ "$(cat "$done_mark" 2> /dev/null)" = "$built_by" ] && exit 0

say() { echo "windows-libraries.sh: $*"; }
triplet=x86_64-w64-mingw32
jobs=${KESTOVAN_JOBS:-$(nproc)}

# --- the sources ---
apt=$folder/apt
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/preferences.d"
# The Debian archives the system installs from, as deb-src lines beside
# their deb lines: those whose Release file says Debian, or, before apt has
# read any, those at a Debian archive's address.
archives() { apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' "$@"; }
{ archives 'Origin: Debian' | grep . || archives | grep -E '^[^ ]*/debian(-security)?/? '; } |
  sort -u | while read -r uri release component; do
  for type in deb deb-src; do
    echo "$type [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $release $component"
  done
done > "$apt/sources.list"
[ -s "$apt/sources.list" ] || { say "the system installs from no Debian archive that apt knows of" >&2; exit 1; }
apt_get=(apt-get -q -o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
  -o "Dir::Etc::Preferences=$apt/preferences" -o "Dir::Etc::PreferencesParts=$apt/preferences.d"
  -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
say "fetching the Debian sources of SDL2, libpng and giflib"
"${apt_get[@]}" update > "$apt/update.log" || { cat "$apt/update.log" >&2; exit 1; }
sources=$folder/sources
rm -rf "$sources"
mkdir -p "$sources"
(cd "$sources" && "${apt_get[@]}" source libsdl2 libpng1.6 giflib > "$apt/source.log" 2>&1) ||
  { cat "$apt/source.log" >&2; exit 1; }
source_of() { find "$sources" -mindepth 1 -maxdepth 1 -type d -name "$1-*" -print -quit; }
sdl2=$(source_of libsdl2)
libpng=$(source_of libpng1.6)
giflib=$(source_of giflib)

# --- the libraries ---
rm -rf "$prefix" "$folder/build"
cross_cmake() {
  local name=$1 from=$2
  shift 2
  cmake -S "$from" -B "$folder/build/$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DKESTOVAN_WINDOWS_LIBRARIES="$prefix" "$@" > "$folder/build/$name.log" ||
    { cat "$folder/build/$name.log" >&2; exit 1; }
  cmake --build "$folder/build/$name" -j "$jobs" --target install >> "$folder/build/$name.log" ||
    { tail -n 50 "$folder/build/$name.log" >&2; exit 1; }
}
mkdir -p "$folder/build"
say "building SDL2 from $(basename "$sdl2")"
cross_cmake sdl2 "$sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
say "building libpng from $(basename "$libpng")"
cross_cmake libpng "$libpng" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON
# giflib has a Makefile for Unix systems only: its library is a few C files.
say "building giflib from $(basename "$giflib")"
objects=()
for file in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize; do
  "$triplet-gcc-posix" -O2 -c "$giflib/$file.c" -o "$folder/build/$file.o"
  objects+=("$folder/build/$file.o")
done
mkdir -p "$prefix/lib" "$prefix/include"
"$triplet-ar" rcs "$prefix/lib/libgif.a" "${objects[@]}"
cp "$giflib/gif_lib.h" "$prefix/include/"

# The licences of all four, as Debian gives them, for whoever ships what is
# built of them.
mkdir -p "$prefix/licences"
cp "$sdl2/debian/copyright" "$prefix/licences/SDL2.txt"
cp "$libpng/debian/copyright" "$prefix/licences/libpng.txt"
cp "$giflib/debian/copyright" "$prefix/licences/giflib.txt"
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$prefix/licences/zlib.txt"
echo "$built_by" > "$done_mark"
say "built in $prefix"
