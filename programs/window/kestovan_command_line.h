#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/sdl/window_settings.h"

namespace kestovan {

inline constexpr std::string_view kKestovanUsage =
    "usage: kestovan [--fullscreen] [--window WIDTHxHEIGHT] [--mute] [--speak]\n"
    "                [--record FILE | --play FILE [--speed N]]\n"
    "Plays KESTOVAN, the artillery game, in a window.\n"
    "  --fullscreen           start in full screen (Alt+Enter switches)\n"
    "  --window WIDTHxHEIGHT  the window's size in pixels (by default the largest\n"
    "                         4:3 size up to 1280x960 that fits the desktop)\n"
    "  --mute                 no bell\n"
    "  --speak                say what the screen shows in words, through the\n"
    "                         speech server (speech-dispatcher) in your own voice,\n"
    "                         rate and language: the text screens, the castles' and\n"
    "                         the tank's distances, the wind, the prompts, where\n"
    "                         each shot ended\n"
    "  --record FILE          play as usual and write the keys of the game into\n"
    "                         FILE as it goes (- for standard output): a key file\n"
    "                         that kestovan --play and kestovan-replay play again\n"
    "  --play FILE            show the game of a key file (- for standard input)\n"
    "                         in the window, its keys instead of the keyboard's;\n"
    "                         Esc or closing the window ends it\n"
    "  --speed N              with --play: N times as fast (1 to 64)\n"
    "  --help, --version      this text, or the version, and nothing else\n"
    "With --record or --play it prints outcome=won|lost|quit|playing frames=N\n"
    "ticks=M at its end (on standard error when the keys go to standard output).\n"
    "Full screen, the window's size, the bell and speech are kept in\n"
    "$XDG_CONFIG_HOME/kestovan/kestovan.conf\n"
    "(else ~/.config/kestovan/kestovan.conf); the command line wins over them for\n"
    "one run.\n"
    "Exit code: 0 when the game ended or the window was closed, 1 after a fault or\n"
    "without a display, 2 for a bad argument or file.\n";

// Whether the game's words are spoken.
enum class Speech : std::uint8_t { Silent, Spoken };

// What one run of the program is given. A value of the command line wins
// over one given beneath it (the defaults, or what the player keeps).
struct KestovanSettings {
  sdl::WindowSettings window;
  Speech speech = Speech::Silent;
  // Where the player's choices of the window are kept, if anywhere.
  std::optional<std::filesystem::path> settingsFile;
  std::optional<std::filesystem::path> recordFile;
  std::optional<std::filesystem::path> playFile;
};

enum class Action : std::uint8_t { PlayGame, ShowHelp, ShowVersion };

struct KestovanCommand {
  Action action = Action::PlayGame;
  KestovanSettings settings;
};

// A window's size as the command line and the settings file give it:
// WIDTHxHEIGHT, from kSmallestWindow to kLargestWindow.
std::optional<sdl::Size> parseWindowSize(std::string_view text);
inline constexpr std::string_view kWindowSizeForm = "WIDTHxHEIGHT, from 320x240 to 16384x16384";

// The fastest that --play plays a game.
inline constexpr std::uint32_t kFastestPlayback = 64;

// Reads the arguments that follow the program's name over `given`; an
// option's value follows it as the next argument or after "=". A bad
// argument gives the line that says what is wrong.
std::variant<KestovanCommand, std::string> parseKestovanCommandLine(std::span<const std::string_view> arguments,
                                                                    const KestovanSettings& given = {});

}  // namespace kestovan
