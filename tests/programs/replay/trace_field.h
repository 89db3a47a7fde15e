#pragma once

#include <string>
#include <string_view>

namespace kestovan::testing {

// The text of a field of a trace line: what follows "name": up to the next
// comma or the object's end; "<missing>" when the line has no such field.
inline std::string traceField(const std::string& line, std::string_view name) {
  const std::string key = "\"" + std::string(name) + "\":";
  const std::size_t start = line.find(key);
  if (start == std::string::npos) return "<missing>";
  const std::size_t valueStart = start + key.size();
  return line.substr(valueStart, line.find_first_of(",}", valueStart) - valueStart);
}

}  // namespace kestovan::testing
