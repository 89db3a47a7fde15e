/*
 * Works out the user's folders from environment variables; a relative settings path falls through
 * to the home folder, as an unset one does.
 */
#include "platform/files/desktop_folders.h"

#include "platform/system/system_files.h"

namespace kestovan {

std::optional<std::filesystem::path> homeFolder() { return environmentPath(kHomeVariable); }

std::optional<std::filesystem::path> configFolder() {
  if (auto config = environmentPath(kSettingsVariable); config && config->is_absolute()) return config;
  if (const auto home = homeFolder()) return *home / ".config";
  return std::nullopt;
}

}  // namespace kestovan
