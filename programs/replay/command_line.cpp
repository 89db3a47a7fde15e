/*
 * Turns the replay program's arguments into a CommandLine, or into one line of text that says what
 * is wrong. readOptions works from the table kOptions and hands an option's index and value to a
 * lambda, which passes them to apply. There the index becomes an Option again and the value goes
 * into its field, file names by way of setPath and take.
 */
#include "programs/replay/command_line.h"

#include <array>

#include "platform/ascii/ascii_text.h"
#include "platform/recording/time_of_day.h"
#include "platform/system/system_files.h"
#include "programs/options/options.h"

namespace kestovan::replay {

namespace {

// The values count from 0 and serve as indices into kOptions: Trace is 5, and kOptions[5] is
// --trace. A new option needs its row at the same place, or values would go to the wrong field.
enum class Option : std::uint8_t { Help, ShortHelp, Version, Start, Keys, Trace, Frames, Final, Gif, MaxTicks };

// In the order of Option.
constexpr std::array<OptionName, 10> kOptions{{
    {"--help", OptionValue::None},
    {"-h", OptionValue::None},
    {"--version", OptionValue::None},
    {"--start"},
    {"--keys"},
    {"--trace"},
    {"--frames"},
    {"--final"},
    {"--gif"},
    {"--max-ticks"},
}};

// The key file is read by its name as given; an output's name is a path.
void take(std::string_view value, std::optional<std::string>& name) { name = std::string(value); }
void take(std::string_view value, std::optional<std::filesystem::path>& path) { path = pathFromText(value); }

// The field's type picks the overload of take: a std::string for the key file, a filesystem path
// for the outputs.
template <typename Path>
std::optional<std::string> setPath(std::string_view name, std::string_view value, std::optional<Path>& path,
                                   std::string_view whatItNeeds = "a file name") {
  // An empty value, as in "--trace=", leaves the field as it was and gives "--trace needs a file
  // name".
  if (value.empty()) return std::string(name) + " needs " + std::string(whatItNeeds);
  take(value, path);
  return std::nullopt;
}

// Takes the option's value into the command line; the error line if it is
// no good.
std::optional<std::string> apply(Option option, std::string_view value, CommandLine& commandLine) {
  ReplaySettings& settings = commandLine.settings;
  const std::string name(kOptions[static_cast<std::size_t>(option)].name);
  switch (option) {
    case Option::Help:
    case Option::ShortHelp:
      commandLine.helpWanted = true;
      return std::nullopt;
    case Option::Version:
      commandLine.versionWanted = true;
      return std::nullopt;
    case Option::Start:
      commandLine.startCentiseconds = parseTimeOfDay(value);
      if (!commandLine.startCentiseconds) return name + " wants a time of day HH:MM:SS.cc, not " + quotedText(value);
      return std::nullopt;
    case Option::MaxTicks:
      settings.maxTicks = parseWholeNumber(value);
      if (!settings.maxTicks) return name + " wants a whole number of ticks, not " + quotedText(value);
      return std::nullopt;
    case Option::Keys:
      return setPath(name, value, commandLine.keyFile);
    case Option::Trace:
      return setPath(name, value, settings.tracePath);
    case Option::Frames:
      // Tested before setPath, so that "-" is never stored as a folder's name.
      if (value == kStandardStream) return name + " writes a file a tick and cannot write standard output";
      return setPath(name, value, settings.framesDirectory, "a directory");
    case Option::Final:
      return setPath(name, value, settings.finalPicturePath);
    case Option::Gif:
      return setPath(name, value, settings.gifPath);
  }
  return std::nullopt;
}

}  // namespace

std::variant<CommandLine, std::string> parseCommandLine(std::span<const std::string_view> arguments) {
  CommandLine commandLine;
  const auto take = [&](std::size_t index, std::string_view value) {
    return apply(static_cast<Option>(index), value, commandLine);
  };
  // On an error the caller gets only the text; the partly filled command line is dropped.
  if (std::optional<std::string> error = readOptions(arguments, kOptions, take)) return *error;
  return commandLine;
}

}  // namespace kestovan::replay
