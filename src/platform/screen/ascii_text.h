#pragma once

#include <algorithm>
#include <string_view>

namespace kestovan {

// Whether two texts are the same but for the case of their ASCII letters;
// every other byte must match exactly.
inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  const auto lowerCase = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char x, char y) { return lowerCase(x) == lowerCase(y); });
}

}  // namespace kestovan
