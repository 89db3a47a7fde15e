#pragma once

#include <filesystem>
#include <optional>

namespace kestovan {

// The folders of the desktop's user, as its own tools find them.

// HOME (on Windows USERPROFILE), when it is set and not empty.
std::optional<std::filesystem::path> homeFolder();

// Where the user's settings live: XDG_CONFIG_HOME (on Windows APPDATA) when
// it is an absolute path (anything else is no setting at all), else
// ~/.config; nothing without either.
std::optional<std::filesystem::path> configFolder();

}  // namespace kestovan
