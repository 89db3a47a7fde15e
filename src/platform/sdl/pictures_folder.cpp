#include "platform/sdl/pictures_folder.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/files/desktop_folders.h"
#include "platform/files/small_file.h"
#include "platform/system/system_files.h"

namespace kestovan::sdl {

namespace {

// The text between the quotes of `"..."`, its backslash escapes undone.
std::optional<std::string> quoted(std::string_view text) {
  if (text.empty() || text.front() != '"') return std::nullopt;
  std::string value;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '"') return value;
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    value += text[i];
  }
  return std::nullopt;
}

// `XDG_PICTURES_DIR="$HOME/..."` or `XDG_PICTURES_DIR="/..."`, as
// xdg-user-dirs writes it; the last such line counts.
std::optional<std::filesystem::path> userDirsSetting(const std::filesystem::path& home) {
  constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
  constexpr std::string_view kHome = "$HOME";
  // Far above what the desktop writes. Read without waiting: PrintScreen
  // must not hang on a pipe or a device in the file's place.
  constexpr std::size_t kLongestFile = std::size_t{64} * 1024;
  const SmallFile file = readSmallFile(configFolder().value_or(home / ".config") / "user-dirs.dirs", kLongestFile);
  std::optional<std::filesystem::path> setting;
  for (std::string_view text : file.lines()) {
    text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
    if (!text.starts_with(kKey)) continue;
    const auto value = quoted(text.substr(kKey.size()));
    if (!value) continue;
    if (value->starts_with(kHome) && (value->size() == kHome.size() || (*value)[kHome.size()] == '/')) {
      setting = home / std::filesystem::path(value->substr(kHome.size())).relative_path();
    } else if (value->starts_with('/')) {
      setting = std::filesystem::path(*value);
    }
    // "$HOME/" names the home folder itself (the desktop's way to switch a folder off).
    if (setting && !setting->has_filename() && setting->has_relative_path()) setting = setting->parent_path();
  }
  return setting;
}

std::filesystem::path created(const std::filesystem::path& folder) {
  std::error_code ignored;  // a folder that cannot be made fails the saving, which says so
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

}  // namespace

std::filesystem::path picturesFolder() {
  if (const auto pictures = environmentPath("XDG_PICTURES_DIR")) return created(*pictures);
  const auto home = homeFolder();
  if (!home) return ".";
  if (const auto setting = userDirsSetting(*home)) return created(*setting);
  std::error_code ignored;
  if (std::filesystem::is_directory(*home / "Pictures", ignored)) return *home / "Pictures";
  return *home;
}

}  // namespace kestovan::sdl
