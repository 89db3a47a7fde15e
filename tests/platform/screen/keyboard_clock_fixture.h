#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/headless/headless_device.h"
#include "platform/screen/screen.h"
#include "support/text_cells.h"

namespace kestovan::testing {

// A headless Screen in the start-up text mode, its clock at noon, for the
// tests of the keyboard, the clock and the program's end.
class KeyboardClockTest : public ::testing::Test {
 protected:
  // A test that waits for a key nobody types fails instead of hanging.
  void SetUp() override { device.setTickLimit(10000); }

  HeadlessDevice device{ticksAtTimeOfDay(kNoonCentiseconds)};
  Screen screen{device};

  std::string textModeRow(int row) const { return kestovan::testing::textModeRow(screen.picture(), row); }

  // Ticks that pass while `body` runs.
  std::uint32_t ticksTakenBy(const std::function<void()>& body) {
    const std::uint32_t before = device.elapsedTicks();
    body();
    return device.elapsedTicks() - before;
  }
};

}  // namespace kestovan::testing
