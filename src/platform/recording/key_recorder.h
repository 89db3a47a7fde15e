#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "platform/screen/screen.h"

namespace kestovan {

// Writes the lines of a key file (see parseKeySchedule) that play the keys of
// a run again, as the program takes them.
//
// A key is written at the tick at which the program took it out of the
// keyboard buffer, however long it waited there: a replay that has it enter
// the keyboard at that tick hands it to the same call, as a key scheduled
// for a tick is in the buffer from the tick's first poll. The exception is a
// timed wait, which the press of a key or of Shift, Ctrl or Alt ends as it
// comes: each wait cut short is written as a Modifier at the tick it ended,
// which ends the replay's wait there and types nothing. Keys never taken are
// never written.
class KeyRecorder final : public KeyboardWatcher {
 public:
  // `elapsedTicks` tells the ticks since the program's start; `writeLine`
  // takes each line, without its line end.
  KeyRecorder(std::function<std::uint32_t()> elapsedTicks, std::function<void(std::string_view)> writeLine)
      : elapsedTicks_(std::move(elapsedTicks)), writeLine_(std::move(writeLine)) {}

  void keyTaken(Key key) override { write(Input{InputKind::Key, key}); }
  void waitCutShort() override { write(Input{InputKind::Modifier, {}}); }

 private:
  void write(const Input& input);

  std::function<std::uint32_t()> elapsedTicks_;
  std::function<void(std::string_view)> writeLine_;
};

}  // namespace kestovan
