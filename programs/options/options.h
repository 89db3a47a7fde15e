#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestovan {

enum class OptionValue : std::uint8_t { None, Required };

// An option a program knows: its name ("--keys") and whether a value
// follows it.
struct OptionName {
  std::string_view name;
  OptionValue value = OptionValue::Required;
};

// Takes the option at `index` of the program's options, with its value ("" for
// an option without one); says what is wrong with the value, if anything.
using TakeOption = std::function<std::optional<std::string>(std::size_t index, std::string_view value)>;

// Ends the options; nothing may follow it, since the programs take no other
// arguments.
inline constexpr std::string_view kEndOfOptions = "--";

// Reads the arguments that follow a program's name by the usual conventions:
// options only, each at most once, an option's value following it as the
// next argument or after "=", and "--" ending them. Returns the line that says what is wrong with
// the first bad argument, or nothing when every one was taken.
std::optional<std::string> readOptions(std::span<const std::string_view> arguments, std::span<const OptionName> options,
                                       const TakeOption& take);

}  // namespace kestovan
