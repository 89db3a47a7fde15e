#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "platform/sdl/window_settings.h"
#include "programs/window/kestovan_command_line.h"

namespace kestovan {

// The choices a settings file holds; one it does not make leaves the
// run's own. Nothing here changes the game itself.
struct KeptSettings {
  std::optional<sdl::WindowMode> mode;
  std::optional<sdl::Size> size;
  std::optional<sdl::Sound> sound;
  std::optional<Speech> speech;

  // `settings` with these choices made.
  void applyTo(KestovanSettings& settings) const;
  friend bool operator==(const KeptSettings&, const KeptSettings&) = default;
};

// $XDG_CONFIG_HOME/kestovan/kestovan.conf, or ~/.config/kestovan/kestovan.conf
// when XDG_CONFIG_HOME is unset, empty or not an absolute path; nothing
// without either.
std::optional<std::filesystem::path> settingsFilePath();

// Reads a settings file of `key = value` lines ('#' begins a comment line).
// A missing file gives no settings. An unreadable file, an unknown key or a
// bad value is told on `problems` in one line each and left out; none of
// them is an error.
KeptSettings readSettingsFile(const std::filesystem::path& file, std::ostream& problems);

// Writes `changes` into the settings file: the lines of the keys it has get
// the new values, every other line stays as the player left it, and a key
// the file lacks is added with a comment saying what it does. A new file
// starts with such a comment for every key. The file is written whole or not
// at all; a failure is told on `problems` and leaves the file as it was.
// Another window changing the file meanwhile is waited for, half a second at
// most: a lock on it held longer gives the change up.
void writeSettingsFile(const std::filesystem::path& file, const KeptSettings& changes, std::ostream& problems);

}  // namespace kestovan
