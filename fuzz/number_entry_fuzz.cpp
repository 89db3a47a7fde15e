// Arbitrary keys typed into the number entry: each entry ends with a finite
// single or waits for more keys, and Ctrl+C or Ctrl+Break end the program
// through the error stop. Nothing else may happen.
//
// Input: a flags byte (bit 0: graphics mode, bit 1: every key at once rather
// than one per tick), the row and the column the entry starts at, then the
// keys.
#include <cmath>

#include "fuzz_bytes.h"
#include "platform/headless/headless_device.h"
#include "platform/screen/screen.h"

namespace {

using kestovan::fuzz::finding;

constexpr std::uint8_t kGraphicsMode = 1;
constexpr std::uint8_t kAllKeysAtOnce = 2;

void checkCursor(const kestovan::Screen& screen) {
  const bool rowOnScreen = screen.cursorRow() >= 1 && screen.cursorRow() <= kestovan::kTextRows;
  const bool columnOnRow = screen.cursorColumn() >= 1 && screen.cursorColumn() <= screen.columns() + 1;
  if (!rowOnScreen || !columnOnRow) finding("the cursor left the screen");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kestovan::fuzz::FuzzBytes input(data, size);
  kestovan::HeadlessDevice device;
  kestovan::Screen screen(device);

  const std::uint8_t flags = input.byte();
  if ((flags & kGraphicsMode) != 0) screen.setGraphicsMode();
  const auto row = static_cast<std::int16_t>(1 + input.byte() % kestovan::kTextRows);
  const auto column = static_cast<std::int16_t>(1 + input.byte() % screen.columns());
  screen.locate(row, column);

  std::uint32_t tick = 0;
  while (!input.empty()) {
    device.scheduleKey(tick, input.key());
    if ((flags & kAllKeysAtOnce) == 0) ++tick;
  }
  // Once the keys have run out the entry waits for more, for ever.
  device.setTickLimit(tick + 2);

  try {
    for (;;) {
      const float number = screen.readNumberLine();
      if (!std::isfinite(number)) finding("the entry returned a number that is not finite");
      if (screen.cursorColumn() != 1) finding("the entry did not end its line");
      checkCursor(screen);
    }
  } catch (const kestovan::TickLimitReached&) {
    checkCursor(screen);
  } catch (const kestovan::ProgramEnded& ended) {
    if (ended.exitCode != 1 || ended.fault.empty()) finding("the entry ended the program other than by a break");
  }
  return 0;
}
