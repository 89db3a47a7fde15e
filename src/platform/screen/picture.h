#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kestovan {

enum class DisplayMode : std::uint8_t { Text, Graphics };

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kTextRows = 25;
inline constexpr int kTextModeColumns = 80;
inline constexpr int kGraphicsColumns = 40;
// A cell of the graphics mode's text grid is 8 x 8 pixels.
inline constexpr int kCellPixels = 8;
inline constexpr int kPaletteSize = 256;
inline constexpr std::size_t kPixelCount = std::size_t{kScreenWidth} * kScreenHeight;
inline constexpr std::size_t kCellCount = std::size_t{kTextModeColumns} * kTextRows;

// One palette entry, each component 0..63 as the VGA's colour table holds it.
struct Rgb6 {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  friend bool operator==(const Rgb6&, const Rgb6&) = default;
};

// One cell of the text mode: a code page 437 character and its attribute
// (bits 0..3 the foreground colour, 4..6 the background, 7 blink).
struct TextCell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;

  friend bool operator==(const TextCell&, const TextCell&) = default;
};

// A part of a picture, its corners included: pixels in the graphics mode,
// cells (rows and columns counted from 0) in the text mode.
struct PictureArea {
  std::int16_t left = 0;
  std::int16_t top = 0;
  std::int16_t right = -1;
  std::int16_t bottom = -1;

  bool empty() const { return left > right || top > bottom; }
  friend bool operator==(const PictureArea&, const PictureArea&) = default;
};

// Everything a display shows: in the graphics mode the pixels through the
// palette, in the text mode the cells and the cursor. The graphics mode's
// text grid is kept beside its pixels, so that a display can tell in words
// what the program printed there (the pixels alone do not tell).
struct Picture {
  DisplayMode mode = DisplayMode::Text;
  std::array<std::uint8_t, kPixelCount> pixels{};
  std::array<Rgb6, kPaletteSize> palette{};
  std::array<TextCell, kCellCount> cells{};
  // The characters printed on the graphics mode's 40 x 25 text grid, indexed
  // as cells (cellIndex), as they stand since its last clearing or scroll.
  std::array<std::uint8_t, kCellCount> graphicsText{};
  int cursorRow = 1;     // text mode cursor, 1..25
  int cursorColumn = 1;  // 1..80
  // Grows with every visible change, so a device can tell whether to redraw.
  std::uint64_t generation = 0;
  // The area each of the latest changes touched: the change that made
  // generation g at changes[g % kKeptChanges], until a later one takes its
  // place (a change that shows nowhere, the graphics mode's cursor, has
  // none). A palette change or a new mode touches the whole picture, moving
  // the text mode's cursor the cells it leaves and enters.
  struct Change {
    std::uint64_t generation = 0;
    PictureArea area;
  };
  // Enough for an explosion's frame, its arcs drawn one by one.
  static constexpr std::size_t kKeptChanges = 512;
  std::array<Change, kKeptChanges> changes{};

  // A display that showed generation `shown` has only the areas of the
  // changes since to draw again: calls visit(area) for each, oldest first,
  // and returns true; or returns false, visiting none, when some are no
  // longer kept, and the whole picture is to be drawn again.
  template <typename Visit>
  bool changesSince(std::uint64_t shown, Visit&& visit) const {
    if (shown > generation || generation - shown > kKeptChanges) return false;
    for (std::uint64_t g = shown + 1; g <= generation; ++g) {
      const Change& change = changes[g % kKeptChanges];
      if (change.generation == g) visit(change.area);
    }
    return true;
  }

  std::uint8_t pixel(int x, int y) const { return pixels[pixelIndex(x, y)]; }
  const TextCell& cell(int row, int column) const { return cells[cellIndex(row, column)]; }

  static std::size_t pixelIndex(int x, int y) {
    return static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x);
  }
  static std::size_t cellIndex(int row, int column) {
    return static_cast<std::size_t>(row - 1) * kTextModeColumns + static_cast<std::size_t>(column - 1);
  }
};

}  // namespace kestovan
