// How long the Screen's heaviest drawing takes: an explosion's frame of arcs,
// the melting ending's 49 x 49 block, the rock and a row of text; each of the
// first three beside its floor, a straight table-driven copy of the same
// bytes to the same places (and the explosion beside the same pixels set one
// by one through the Screen).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "platform/fonts/glyphs.h"
#include "platform/headless/headless_device.h"
#include "platform/screen/screen.h"

namespace kestovan {
namespace {

struct GraphicsScreen {
  GraphicsScreen() { screen.setGraphicsMode(); }
  HeadlessDevice device;
  Screen screen{device};
};

// Pixels as plain bytes, for the floors.
using PlainPixels = std::array<std::uint8_t, kPixelCount>;

// --- The explosion ---

// The explosion's worst frame: each of its 65 fragments blanks the oldest arc
// of its trail and draws a new one, at radii up to 32 around one centre.
struct Arc {
  float radius;
  float startAngle;
  float endAngle;
  std::int16_t colour;
};

std::vector<Arc> explosionArcs() {
  constexpr int kFragments = 65;
  constexpr float kLargestRadius = 32;
  std::mt19937 random(1);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<Arc> arcs;
  for (int fragment = 0; fragment < kFragments; ++fragment) {
    const float radius = std::floor(6 + unit(random) * (kLargestRadius - 5));
    const float startAngle = unit(random) * 5.8f;
    const float endAngle = startAngle + unit(random) / 2;
    arcs.push_back({radius - 5, startAngle, endAngle, 0});
    arcs.push_back({radius, startAngle, endAngle, 110});
  }
  return arcs;
}

void drawArc(Screen& screen, const Arc& arc) {
  screen.drawArc(160, 100, arc.radius, arc.colour, arc.startAngle, arc.endAngle);
}

void explosionFrame(benchmark::State& state) {
  GraphicsScreen graphics;
  const std::vector<Arc> arcs = explosionArcs();
  for (auto _ : state) {
    for (const Arc& arc : arcs) drawArc(graphics.screen, arc);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(explosionFrame);

// The pixels each arc sets, found by drawing it alone on a black screen in a
// colour of its own.
struct ArcPixels {
  std::vector<std::uint32_t> offsets;
  std::uint8_t colour;
};

std::vector<ArcPixels> pixelsOf(const std::vector<Arc>& arcs) {
  std::vector<ArcPixels> pixels;
  for (const Arc& arc : arcs) {
    GraphicsScreen graphics;
    drawArc(graphics.screen, {arc.radius, arc.startAngle, arc.endAngle, 1});
    ArcPixels set{{}, static_cast<std::uint8_t>(arc.colour)};
    for (std::uint32_t offset = 0; offset < kPixelCount; ++offset) {
      if (graphics.screen.picture().pixels[offset] != 0) set.offsets.push_back(offset);
    }
    pixels.push_back(std::move(set));
  }
  return pixels;
}

void explosionFloor(benchmark::State& state) {
  const std::vector<ArcPixels> arcs = pixelsOf(explosionArcs());
  PlainPixels pixels{};
  benchmark::DoNotOptimize(pixels.data());
  std::size_t written = 0;
  for (const ArcPixels& arc : arcs) written += arc.offsets.size();
  for (auto _ : state) {
    for (const ArcPixels& arc : arcs) {
      for (const std::uint32_t offset : arc.offsets) pixels[offset] = arc.colour;
    }
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = static_cast<double>(written);
}
BENCHMARK(explosionFloor);

// The same pixels, each set on its own through the Screen.
void explosionAsPixels(benchmark::State& state) {
  GraphicsScreen graphics;
  struct Pixel {
    float x, y;
    std::int16_t colour;
  };
  std::vector<Pixel> pixels;
  for (const ArcPixels& arc : pixelsOf(explosionArcs())) {
    for (const std::uint32_t offset : arc.offsets) {
      const std::uint32_t row = offset / kScreenWidth;
      pixels.push_back({static_cast<float>(offset % kScreenWidth), static_cast<float>(row), arc.colour});
    }
  }
  for (auto _ : state) {
    for (const Pixel& pixel : pixels) graphics.screen.setPixel(pixel.x, pixel.y, pixel.colour);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(explosionAsPixels);

// --- The melting ending ---

constexpr int kBlockSide = 49;
constexpr int kBlockLeft = 80;
constexpr int kBlockTop = 60;

// One step of the lost game's melting: a 49 x 49 block captured and placed
// back lower down.
void captureAndPlace49(benchmark::State& state) {
  GraphicsScreen graphics;
  graphics.screen.drawCircle(100, 100, 30, 9);
  Sprite<(4 + kBlockSide * kBlockSide + 1) / 2> block{};
  for (auto _ : state) {
    graphics.screen.captureSprite(kBlockLeft, kBlockTop, kBlockLeft + kBlockSide - 1, kBlockTop + kBlockSide - 1,
                                  block);
    graphics.screen.placeSprite(block, kBlockLeft, kBlockTop + 1, PlaceMode::Copy);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(captureAndPlace49);

void copyFloor49(benchmark::State& state) {
  PlainPixels pixels{};
  std::array<std::uint8_t, std::size_t{kBlockSide} * kBlockSide> block{};
  benchmark::DoNotOptimize(pixels.data());
  benchmark::DoNotOptimize(block.data());
  for (auto _ : state) {
    for (int row = 0; row < kBlockSide; ++row) {
      std::memcpy(&block[static_cast<std::size_t>(row) * kBlockSide],
                  &pixels[Picture::pixelIndex(kBlockLeft, kBlockTop + row)], kBlockSide);
    }
    for (int row = 0; row < kBlockSide; ++row) {
      std::memcpy(&pixels[Picture::pixelIndex(kBlockLeft, kBlockTop + 1 + row)],
                  &block[static_cast<std::size_t>(row) * kBlockSide], kBlockSide);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(copyFloor49);

// --- The rock ---

void circleOfRadius2(benchmark::State& state) {
  GraphicsScreen graphics;
  for (auto _ : state) {
    graphics.screen.drawCircle(160, 100, 2, 15);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(circleOfRadius2);

// --- Text ---

// A full row of the graphics screen's 40 text columns.
constexpr int kTextColumns = 40;
constexpr char kTextCharacter = 'K';
constexpr std::uint8_t kTextColour = 15;

void printText40(benchmark::State& state) {
  GraphicsScreen graphics;
  const std::string text(kTextColumns, kTextCharacter);
  for (auto _ : state) {
    graphics.screen.locate(2, 1);
    graphics.screen.printText(text, LineEnd::No);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(printText40);

// The same 40 cells copied from the character's 8 x 8 pixels made once.
void printFloor40(benchmark::State& state) {
  std::array<std::uint8_t, std::size_t{kCellPixels} * kCellPixels> cell{};
  const auto& glyph = glyphs::kGraphicsFont[static_cast<unsigned char>(kTextCharacter)];
  for (int y = 0; y < kCellPixels; ++y) {
    for (int x = 0; x < kCellPixels; ++x) {
      const bool set = ((glyph[static_cast<std::size_t>(y)] >> (kCellPixels - 1 - x)) & 1) != 0;
      cell[static_cast<std::size_t>(y) * kCellPixels + static_cast<std::size_t>(x)] = set ? kTextColour : 0;
    }
  }
  PlainPixels pixels{};
  benchmark::DoNotOptimize(pixels.data());
  for (auto _ : state) {
    for (int column = 0; column < kTextColumns; ++column) {
      for (int y = 0; y < kCellPixels; ++y) {
        std::memcpy(&pixels[Picture::pixelIndex(column * kCellPixels, kCellPixels + y)],
                    &cell[static_cast<std::size_t>(y) * kCellPixels], kCellPixels);
      }
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(printFloor40);

}  // namespace
}  // namespace kestovan

int main(int argc, char** argv) {
  return kestovan::bench::runWithComparisons(
      argc, argv,
      {
          {"explosionFrame", "explosionFloor", "stores the frame's pixels from a list of their offsets"},
          {"explosionFrame", "explosionAsPixels", "sets the frame's pixels one by one with setPixel"},
          {"captureAndPlace49", "copyFloor49", "copies the 49 rows out and back one lower with memcpy"},
          {"printText40", "printFloor40", "copies 40 cells of a glyph made once with memcpy"},
      });
}
