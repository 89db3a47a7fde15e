#pragma once

#include <gtest/gtest.h>

#include <compare>
#include <functional>
#include <ostream>
#include <set>
#include <string>

#include "platform/headless/headless_device.h"
#include "platform/screen/keys.h"
#include "platform/screen/screen.h"
#include "support/case_name.h"
#include "support/headless_game.h"

namespace kestovan::testing {

struct Pixel {
  int x = 0;
  int y = 0;
  friend auto operator<=>(const Pixel&, const Pixel&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Pixel& p) { return out << "(" << p.x << ", " << p.y << ")"; }
};
using PixelSet = std::set<Pixel>;

// A headless Screen already in the graphics mode, for the fixtures of the
// graphics and shapes tests (mixed in beside ::testing::Test or TestWithParam).
class HeadlessGraphics {
 protected:
  HeadlessGraphics() {
    // A test that waits for a key nobody types fails instead of hanging.
    device.setTickLimit(1000);
    screen.setGraphicsMode();
  }

  // The message of the error stop that `body` ends the program with, or ""
  // when it returns.
  std::string faultOf(const std::function<void()>& body) {
    // The error stop drops keys typed ahead and then waits for one.
    device.scheduleKey(device.elapsedTicks() + 1, keys::kEnter);
    const auto ended = endingOf(body);
    if (!ended) return "";
    EXPECT_EQ(ended->exitCode, 1);
    return ended->fault;
  }

  // Every pixel that is not colour 0.
  PixelSet litPixels() const {
    PixelSet lit;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (screen.pixel(x, y) != 0) lit.insert({x, y});
      }
    }
    return lit;
  }

  // The pixels of `offsets` moved to `centre`.
  static PixelSet around(Pixel centre, const PixelSet& offsets) {
    PixelSet moved;
    for (const Pixel& p : offsets) moved.insert({centre.x + p.x, centre.y + p.y});
    return moved;
  }

  HeadlessDevice device;
  Screen screen{device};
};

}  // namespace kestovan::testing
