#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace kestovan {

// The window's size in pixels.
struct WindowSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The window the game opens in, never smaller than the picture at 4:3.
inline constexpr WindowSize kSmallestWindow{320, 240};
inline constexpr WindowSize kLargestWindow{16384, 16384};

enum class DisplayChoice : std::uint8_t { Window, FullScreen };
enum class BellChoice : std::uint8_t { On, Off };

// What the player chose for the window and the bell; a choice not made
// leaves the program's default. Nothing here changes the game itself.
struct Settings {
  std::optional<DisplayChoice> display;
  std::optional<WindowSize> window;
  std::optional<BellChoice> bell;

  // These settings, each overridden by `other`'s where it has one.
  Settings overriddenBy(const Settings& other) const;
  friend bool operator==(const Settings&, const Settings&) = default;
};

// $XDG_CONFIG_HOME/kestovan/kestovan.conf, or ~/.config/kestovan/kestovan.conf
// when XDG_CONFIG_HOME is unset, empty or not an absolute path; nothing
// without either.
std::optional<std::filesystem::path> settingsFilePath();

// Reads a settings file of `key = value` lines ('#' begins a comment line).
// A missing file gives no settings. An unreadable file, an unknown key or a
// bad value is told on `problems` in one line each and left out; none of
// them is an error.
Settings readSettingsFile(const std::filesystem::path& file, std::ostream& problems);

// Writes `changes` into the settings file: the lines of the keys it has get
// the new values, every other line stays as the player left it, and a key
// the file lacks is added with a comment saying what it does. A new file
// starts with such a comment for every key. The file is written whole or not
// at all; a failure is told on `problems` and leaves the file as it was.
void writeSettingsFile(const std::filesystem::path& file, const Settings& changes, std::ostream& problems);

}  // namespace kestovan
