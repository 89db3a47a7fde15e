/*
 * Turns the program's arguments into a CommandLine, or into the message for the first bad one.
 * parseCommandLine looks each argument up in kOptions, finds its value, refuses a repeated option
 * and hands the value to apply, which converts it and stores it in the settings or the key file
 * name. Files are not opened or looked for here; only the form of the values is checked.
 */
#include "tools/replay/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/device.h"

namespace kestovan::replay {

namespace {

enum class Option : std::uint8_t { Start, Keys, Trace, Frames, Final, Gif, MaxTicks };

struct OptionName {
  std::string_view name;
  Option option;
};

// A new option needs an enumerator, an entry here and a case in apply. The order is free, since
// the flags in parseCommandLine go by position in this array.
constexpr std::array kOptions{
    OptionName{"--start", Option::Start},        OptionName{"--keys", Option::Keys},
    OptionName{"--trace", Option::Trace},        OptionName{"--frames", Option::Frames},
    OptionName{"--final", Option::Final},        OptionName{"--gif", Option::Gif},
    OptionName{"--max-ticks", Option::MaxTicks},
};

// The whole text must be digits that fit 32 bits: from_chars takes no leading blank or sign, stops
// at the x of "12x", short of the end, and reports 4294967296 as out of range.
std::optional<std::uint32_t> parseWholeNumber(std::string_view text) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// An empty value, as in "--trace=", is refused and leaves the path unset. Path is deduced from the
// field that is filled.
template <typename Path>
std::optional<std::string> setPath(std::string_view name, std::string_view value, std::optional<Path>& path,
                                   std::string_view whatItNeeds = "a file name") {
  if (value.empty()) return std::string(name) + " needs " + std::string(whatItNeeds);
  path = Path(value);
  return std::nullopt;
}

// Takes the option's value into the command line; the error line if it is
// no good.
std::optional<std::string> apply(const OptionName& option, std::string_view value, CommandLine& commandLine) {
  ReplaySettings& settings = commandLine.settings;
  const std::string name(option.name);
  switch (option.option) {
    case Option::Start: {
      const std::optional<std::uint32_t> start = parseTimeOfDay(value);
      if (!start) return name + " wants a time of day HH:MM:SS.cc, not " + quoted(value);
      settings.startCentiseconds = *start;
      return std::nullopt;
    }
    case Option::MaxTicks:
      settings.maxTicks = parseWholeNumber(value);
      if (!settings.maxTicks) return name + " wants a whole number of ticks, not " + quoted(value);
      return std::nullopt;
    case Option::Keys:
      return setPath(name, value, commandLine.keyFile);
    case Option::Trace:
      return setPath(name, value, settings.tracePath);
    case Option::Frames:
      if (value == kStandardStream) return name + " writes a file a tick and cannot write standard output";
      return setPath(name, value, settings.framesDirectory, "a directory");
    case Option::Final:
      return setPath(name, value, settings.finalPicturePath);
    case Option::Gif:
      return setPath(name, value, settings.gifPath);
  }
  // Each case above returns, so no listed Option gets here.
  return std::nullopt;
}

}  // namespace

std::variant<CommandLine, std::string> parseCommandLine(std::span<const std::string_view> arguments) {
  CommandLine commandLine;
  std::array<bool, kOptions.size()> given{};
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      // Reading goes on after a help request, so a bad argument later on is still reported
      // instead.
      commandLine.helpWanted = true;
      continue;
    }
    // Only the first "=" divides: "--keys=a=b" names the file "a=b". Without one, find gives npos
    // and the name is the whole argument.
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    const auto option = std::ranges::find(kOptions, name, &OptionName::name);
    if (option == kOptions.end()) {
      return (argument.starts_with("-") && argument != "-" ? "unknown option " : "unexpected argument ") +
             quoted(argument);
    }
    std::string_view value;
    if (equals != std::string_view::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      // The next argument is the value whatever it looks like, even when it starts with "-";
      // moving i keeps it from being read as an option.
      value = arguments[++i];
    } else {
      return std::string(name) + " needs a value";
    }
    bool& alreadyGiven = given[static_cast<std::size_t>(option - kOptions.begin())];
    if (alreadyGiven) return std::string(name) + " is given twice";
    alreadyGiven = true;
    if (std::optional<std::string> error = apply(*option, value, commandLine)) return *error;
  }
  return commandLine;
}

}  // namespace kestovan::replay
