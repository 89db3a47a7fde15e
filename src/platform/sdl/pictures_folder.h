#pragma once

#include <filesystem>

namespace kestovan::sdl {

// The folder where the desktop keeps pictures, found as the desktop's own
// tools find it: XDG_PICTURES_DIR; else the XDG_PICTURES_DIR line of
// user-dirs.dirs in XDG_CONFIG_HOME (~/.config when that is not set), of
// which only a regular file is read, and its first 64 KB; else ~/Pictures
// where it exists; else the home folder; else the current folder. A folder
// that either setting names is created when it is missing.
std::filesystem::path picturesFolder();

}  // namespace kestovan::sdl
