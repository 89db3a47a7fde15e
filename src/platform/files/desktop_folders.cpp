/*
 * Looks the user's folders up in the environment afresh on each call, and takes an empty variable
 * for an unset one, so that an empty HOME cannot yield a relative ".config".
 */
#include "platform/files/desktop_folders.h"

#include <cstdlib>

namespace kestovan {

namespace {

std::optional<std::filesystem::path> variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::filesystem::path(value);
}

}  // namespace

std::optional<std::filesystem::path> homeFolder() { return variable("HOME"); }

std::optional<std::filesystem::path> configFolder() {
  if (auto config = variable("XDG_CONFIG_HOME"); config && config->is_absolute()) return config;
  if (const auto home = homeFolder()) return *home / ".config";
  return std::nullopt;
}

}  // namespace kestovan
