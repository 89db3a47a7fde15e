/*
 * Matches arguments against the caller's options from left to right and hands each to `take` as
 * soon as it is read, stopping at the first error. Options before the bad one have by then already
 * gone to `take`.
 */
#include "programs/options/options.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "platform/ascii/ascii_text.h"

namespace kestovan {

std::optional<std::string> readOptions(std::span<const std::string_view> arguments, std::span<const OptionName> options,
                                       const TakeOption& take) {
  std::vector<bool> given(options.size());
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // The end of the options: what follows would be other arguments, and
    // the programs take none.
    if (argument == kEndOfOptions) {
      if (i + 1 < arguments.size()) return "unexpected argument " + quotedText(arguments[i + 1]);
      return std::nullopt;
    }
    const std::size_t equals = argument.find('=');
    // Without "=" `equals` is npos, so the name is the whole argument; "--keys=a=b" splits at the
    // first "=" into "--keys" and "a=b".
    const std::string_view name = argument.substr(0, equals);
    const auto option = std::ranges::find(options, name, &OptionName::name);
    if (option == options.end()) {
      return (argument.starts_with("-") && argument != "-" ? "unknown option " : "unexpected argument ") +
             quotedText(argument);
    }
    std::string_view value;
    if (option->value == OptionValue::None) {
      if (equals != std::string_view::npos) return std::string(name) + " takes no value";
    } else if (equals != std::string_view::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      // Taken as the value whatever it looks like, even "--"; advancing `i` keeps it from being
      // read again as an option.
      value = arguments[++i];
    } else {
      return std::string(name) + " needs a value";
    }
    const auto index = static_cast<std::size_t>(option - options.begin());
    // Checked before `take`, so a repeat never reaches it.
    if (given[index]) return std::string(name) + " is given twice";
    given[index] = true;
    if (std::optional<std::string> error = take(index, value)) return error;
  }
  return std::nullopt;
}

}  // namespace kestovan
