// How long the Screen's heaviest drawing takes: an explosion's frame of arcs,
// the melting ending's 49 x 49 block, the rock and a row of text.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <random>
#include <string>

#include "platform/headless/headless_device.h"
#include "platform/screen/screen.h"

namespace kestovan {
namespace {

struct GraphicsScreen {
  GraphicsScreen() { screen.setGraphicsMode(); }
  HeadlessDevice device;
  Screen screen{device};
};

// The explosion's worst frame: each of its 65 fragments blanks the oldest arc
// of its trail and draws a new one, at radii up to 32 around one centre.
void explosionFrame(benchmark::State& state) {
  GraphicsScreen graphics;
  struct Fragment {
    float radius, startAngle, endAngle;
  };
  constexpr int kFragments = 65;
  constexpr float kLargestRadius = 32;
  std::mt19937 random(1);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::array<Fragment, kFragments> fragments{};
  for (Fragment& fragment : fragments) {
    fragment.radius = std::floor(6 + unit(random) * (kLargestRadius - 5));
    fragment.startAngle = unit(random) * 5.8f;
    fragment.endAngle = fragment.startAngle + unit(random) / 2;
  }
  for (auto _ : state) {
    for (const Fragment& fragment : fragments) {
      graphics.screen.drawArc(160, 100, fragment.radius - 5, 0, fragment.startAngle, fragment.endAngle);
      graphics.screen.drawArc(160, 100, fragment.radius, 110, fragment.startAngle, fragment.endAngle);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(explosionFrame);

// One step of the lost game's melting: a 49 x 49 block captured and placed
// back lower down.
void captureAndPlace49(benchmark::State& state) {
  GraphicsScreen graphics;
  graphics.screen.drawCircle(100, 100, 30, 9);
  constexpr int kSide = 49;
  Sprite<(4 + kSide * kSide + 1) / 2> block{};
  for (auto _ : state) {
    graphics.screen.captureSprite(80, 60, 80 + kSide - 1, 60 + kSide - 1, block);
    graphics.screen.placeSprite(block, 80, 61, PlaceMode::Copy);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(captureAndPlace49);

// The rock.
void circleOfRadius2(benchmark::State& state) {
  GraphicsScreen graphics;
  for (auto _ : state) {
    graphics.screen.drawCircle(160, 100, 2, 15);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(circleOfRadius2);

// A full row of the graphics screen's 40 text columns.
void printText40(benchmark::State& state) {
  GraphicsScreen graphics;
  const std::string text(40, 'K');
  for (auto _ : state) {
    graphics.screen.locate(2, 1);
    graphics.screen.printText(text, LineEnd::No);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(printText40);

}  // namespace
}  // namespace kestovan
