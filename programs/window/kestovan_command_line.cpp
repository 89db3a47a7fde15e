/*
 * Reads the window program's arguments into an action and settings laid over the given ones.
 * readOptions matches the arguments against a table and hands each option's index and value to a
 * callback, which applies them to the command at once. Rules that join several options are checked
 * only after all have been read. An error is returned as a line of text, and the half-filled
 * command is dropped.
 */
#include "programs/window/kestovan_command_line.h"

#include <array>

#include "platform/ascii/ascii_text.h"
#include "platform/system/system_files.h"
#include "programs/options/options.h"

namespace kestovan {

namespace {

// The values serve as indices into kOptions and are made from them by a cast, so a new option
// needs the same place in both lists, and a case in apply().
enum class Option : std::uint8_t { Help, ShortHelp, Version, FullScreen, Window, Mute, Speak, Record, Play, Speed };

// In the order of Option.
constexpr std::array<OptionName, 10> kOptions{{
    {"--help", OptionValue::None},
    {"-h", OptionValue::None},
    {"--version", OptionValue::None},
    {"--fullscreen", OptionValue::None},
    {"--window"},
    {"--mute", OptionValue::None},
    {"--speak", OptionValue::None},
    {"--record"},
    {"--play"},
    {"--speed"},
}};

std::string nameOf(Option option) { return std::string(kOptions[static_cast<std::size_t>(option)].name); }

std::optional<std::string> setFile(Option option, std::string_view value, std::optional<std::filesystem::path>& file) {
  // Refused before file is touched, which keeps what it held.
  if (value.empty()) return nameOf(option) + " needs a file name";
  file = pathFromText(value);
  return std::nullopt;
}

// Takes the option's value into the command; the error line if it is no
// good.
std::optional<std::string> apply(Option option, std::string_view value, KestovanCommand& command) {
  sdl::WindowSettings& window = command.settings.window;
  switch (option) {
    case Option::Help:
    case Option::ShortHelp:
      command.action = Action::ShowHelp;
      return std::nullopt;
    case Option::Version:
      // Help wins in either order: a later --help replaces ShowVersion, while a later --version
      // leaves ShowHelp alone.
      if (command.action != Action::ShowHelp) command.action = Action::ShowVersion;
      return std::nullopt;
    case Option::FullScreen:
      window.mode = sdl::WindowMode::FullScreen;
      return std::nullopt;
    case Option::Mute:
      window.sound = sdl::Sound::Muted;
      return std::nullopt;
    case Option::Speak:
      command.settings.speech = Speech::Spoken;
      return std::nullopt;
    case Option::Window:
      window.size = parseWindowSize(value);
      if (!window.size) {
        return nameOf(option) + " wants " + std::string(kWindowSizeForm) + ", not " + quotedText(value);
      }
      return std::nullopt;
    case Option::Record:
      return setFile(option, value, command.settings.recordFile);
    case Option::Play:
      return setFile(option, value, command.settings.playFile);
    case Option::Speed: {
      const std::optional<std::uint32_t> speed = parseWholeNumber(value, 1, kFastestPlayback);
      if (!speed) {
        return nameOf(option) + " wants a whole number from 1 to " + std::to_string(kFastestPlayback) + ", not " +
               quotedText(value);
      }
      window.clockSpeed = *speed;
      return std::nullopt;
    }
  }
  // Every option returns from its case above; this line is for a value outside the enumeration.
  return std::nullopt;
}

}  // namespace

std::optional<sdl::Size> parseWindowSize(std::string_view text) {
  // Splits at the first x: 800x600 gives 800 and 600, while 800x600x2 leaves 600x2 as the height,
  // which is no whole number.
  const std::size_t times = text.find_first_of("xX");
  if (times == std::string_view::npos) return std::nullopt;
  const auto side = [](std::string_view digits, int smallest, int largest) {
    return parseWholeNumber(digits, static_cast<std::uint32_t>(smallest), static_cast<std::uint32_t>(largest));
  };
  const auto width = side(text.substr(0, times), sdl::kSmallestWindow.width, sdl::kLargestWindow.width);
  const auto height = side(text.substr(times + 1), sdl::kSmallestWindow.height, sdl::kLargestWindow.height);
  if (!width || !height) return std::nullopt;
  return sdl::Size{static_cast<int>(*width), static_cast<int>(*height)};
}

std::variant<KestovanCommand, std::string> parseKestovanCommandLine(std::span<const std::string_view> arguments,
                                                                    const KestovanSettings& given) {
  KestovanCommand command{Action::PlayGame, given};
  bool speedGiven = false;
  const auto take = [&](std::size_t index, std::string_view value) {
    const auto option = static_cast<Option>(index);
    // Noted apart, because clockSpeed alone does not show whether it came from an argument or from
    // given.
    speedGiven = speedGiven || option == Option::Speed;
    return apply(option, value, command);
  };
  if (std::optional<std::string> error = readOptions(arguments, kOptions, take)) return *error;
  // Help and version are answered even beside options that do not go together.
  if (command.action != Action::PlayGame) return command;
  // Checked after reading, so that the order of the arguments does not matter: --speed may stand
  // before its --play.
  if (command.settings.recordFile && command.settings.playFile)
    return std::string("--record and --play cannot go together");
  if (speedGiven && !command.settings.playFile) return std::string("--speed goes with --play");
  return command;
}

}  // namespace kestovan
