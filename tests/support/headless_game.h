#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "core/game.h"
#include "platform/headless/headless_device.h"
#include "platform/screen/keys.h"
#include "platform/screen/screen.h"

namespace kestovan::testing {

// Runs `body` and reports how it ended the program, or nothing if it returned.
std::optional<ProgramEnded> endingOf(const std::function<void()>& body);

// A fresh game on a headless device, started at a given time of day, for
// tests that run it frame by frame or to its end.
class HeadlessGame {
 public:
  static constexpr std::uint32_t kNoon = kNoonCentiseconds;

  // `keyboardWatcher`, if given, watches the Screen.
  explicit HeadlessGame(std::uint32_t startCentiseconds = kNoon, KeyboardWatcher* keyboardWatcher = nullptr);

  HeadlessDevice device;
  Screen screen;
  std::unique_ptr<Game> game;

  GameState& state() { return game->state; }

  // Keys entering the keyboard at a tick counted from the start.
  void press(std::uint32_t tick, Key key) { device.scheduleKey(tick, key); }
  // Each character of `text` as a key, all at the same tick; "\r" is Enter
  // and "\x1b" Esc.
  void type(std::uint32_t tick, std::string_view text);

  // Start-up steps 4 to 8: flags, graphics mode, sprites, battlefield.
  void setUpBattlefield();

  // Runs frames until the outcome is set or `frameLimit` frames have run;
  // returns the number of frames run.
  int runFrames(int frameLimit);

  // The whole program from the title screen; returns how it ended.
  ProgramEnded runProgram();
};

}  // namespace kestovan::testing
