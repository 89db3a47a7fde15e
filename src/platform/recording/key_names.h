#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/screen/input.h"

namespace kestovan {

// The input that a word of a key file names (see parseKeySchedule), in any
// letter case, or nothing when it names none.
std::optional<Input> inputNamed(std::string_view word);

// How a key file writes `input`: a word, or a double-quoted text for " and #,
// that reads back as an input the program cannot tell from it. The program
// sees an ordinary key's character code alone and an extended key's scan
// code, so those are what the token keeps.
std::string inputToken(const Input& input);

}  // namespace kestovan
