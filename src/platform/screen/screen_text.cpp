// Text on both screens: the cursor, the text colour, printing texts and
// numbers, and the scrolling text window.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/fonts/glyphs.h"
#include "platform/screen/screen.h"

namespace kestovan {

namespace {

// Rows 1..24 scroll; row 25 is reached only by locate.
constexpr int kTextWindowRows = 24;
constexpr int kHighestTextModeColour = 31;

// A row of a graphics glyph, one bit a pixel from bit 7 at the left, as its 8
// pixels: 0xFF where a bit is set, 0 elsewhere.
constexpr std::array<std::array<std::uint8_t, std::size_t{kCellPixels}>, 256> kGlyphRowPixels = [] {
  std::array<std::array<std::uint8_t, std::size_t{kCellPixels}>, 256> rows{};
  for (std::size_t bits = 0; bits < rows.size(); ++bits) {
    for (std::size_t x = 0; x < std::size_t{kCellPixels}; ++x) {
      rows[bits][x] = ((bits >> (kCellPixels - 1 - x)) & 1) != 0 ? 0xFF : 0;
    }
  }
  return rows;
}();

// A glyph row's pixels masked by a colour in each byte of a word: the
// pixels are 0xFF or 0, so the same bytes come out in any byte order.
static_assert(kCellPixels == sizeof(std::uint64_t));
using CellRow = std::uint64_t;

CellRow glyphRowPixels(std::uint8_t bits) {
  CellRow pixels = 0;
  std::memcpy(&pixels, kGlyphRowPixels[bits].data(), sizeof pixels);
  return pixels;
}

const std::array<std::uint8_t, kCellPixels>& glyphOf(char character) {
  return glyphs::kGraphicsFont[static_cast<std::uint8_t>(character)];
}

// Two neighbouring cells' rows as one 16-byte store: printing is bound by its
// stores, so two cells a store halve them. GCC's and Clang's vector types
// become plain words where the machine has no vectors.
using TwoCellRows = CellRow __attribute__((vector_size(2 * sizeof(CellRow))));

// A glyph's eight rows as one word, its top row in the lowest byte: one load
// where eight were, the rows then taken off it one by one.
std::uint64_t glyphRows(char character) {
  std::uint64_t rows = 0;
  std::memcpy(&rows, glyphOf(character).data(), sizeof rows);
  if constexpr (std::endian::native == std::endian::big) rows = __builtin_bswap64(rows);
  return rows;
}

CellRow takeTopRowPixels(std::uint64_t& rows) {
  const CellRow pixels = glyphRowPixels(static_cast<std::uint8_t>(rows));
  rows >>= kCellPixels;
  return pixels;
}

void drawCellPair(std::uint8_t* cellTop, char left, char right, CellRow colour) {
  std::uint64_t leftRows = glyphRows(left);
  std::uint64_t rightRows = glyphRows(right);
  const TwoCellRows colours = {colour, colour};
  // Unrolled, the loop's own counting no longer outweighs its few stores.
#pragma GCC unroll 8
  for (std::size_t y = 0; y < std::size_t{kCellPixels}; ++y) {
    const TwoCellRows pixels = TwoCellRows{takeTopRowPixels(leftRows), takeTopRowPixels(rightRows)} & colours;
    std::memcpy(cellTop + y * kScreenWidth, &pixels, sizeof pixels);
  }
}

void drawCell(std::uint8_t* cellTop, char character, CellRow colour) {
  const auto& glyph = glyphOf(character);
  for (std::size_t y = 0; y < std::size_t{kCellPixels}; ++y) {
    const CellRow pixels = glyphRowPixels(glyph[y]) & colour;
    std::memcpy(cellTop + y * kScreenWidth, &pixels, sizeof pixels);
  }
}

// Draws the characters' glyphs in `colour` from the cell whose top left pixel
// is `cellTop` rightwards, two cells at a time.
void drawGlyphs(std::uint8_t* cellTop, std::string_view characters, std::uint8_t colour) {
  constexpr CellRow kEveryByte = 0x0101010101010101;
  const CellRow colourInEveryByte = kEveryByte * colour;
  std::size_t i = 0;
  for (; i + 1 < characters.size(); i += 2) {
    drawCellPair(cellTop + i * kCellPixels, characters[i], characters[i + 1], colourInEveryByte);
  }
  if (i < characters.size()) drawCell(cellTop + i * kCellPixels, characters[i], colourInEveryByte);
}

// The part of the picture that the cells of text row `row` from column
// `first` to `last` cover (Picture::changes): those cells in the text mode,
// their 8 x 8 pixels each in the graphics mode.
struct CellsArea {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

CellsArea areaOfCells(DisplayMode mode, int row, int first, int last) {
  if (mode == DisplayMode::Text) return {first - 1, row - 1, last - 1, row - 1};
  return {(first - 1) * kCellPixels, (row - 1) * kCellPixels, last * kCellPixels - 1, row * kCellPixels - 1};
}

// A value's decimal digits rounded to 7 significant ones, trailing zeros
// dropped, and k, the number of digits before the decimal point.
struct Digits {
  std::string digits;
  int k = 1;
};

Digits sevenDigitsOf(float magnitude) {
  if (magnitude == 0.0f) return {"0", 1};
  // A float's exact decimal expansion has at most 112 significant digits, so
  // this shows every digit as it is, unrounded.
  constexpr int kExactDigits = 120;
  char text[kExactDigits + 16];
  const int written = std::snprintf(text, sizeof text, "%.*e", kExactDigits, static_cast<double>(magnitude));
  const std::string_view exact(text, static_cast<std::size_t>(written));
  const std::size_t exponentAt = exact.find('e');
  int exponent = 0;
  std::from_chars(exact.data() + exponentAt + 1 + (exact[exponentAt + 1] == '+' ? 1 : 0), exact.end(), exponent);

  // The first eight digits, the point between the first and the second left
  // out; the eighth decides the rounding, the ones after it do not count.
  const std::string firstEight = std::string(1, exact[0]) + std::string(exact.substr(2, 7));
  long kept = std::stol(firstEight.substr(0, 7));
  if (firstEight[7] >= '5') ++kept;
  constexpr long kTenMillion = 10'000'000;
  if (kept == kTenMillion) {
    kept /= 10;
    ++exponent;
  }
  std::string digits = std::to_string(kept);
  digits.erase(digits.find_last_not_of('0') + 1);
  return {digits, exponent + 1};
}

std::string ordinaryNotation(const Digits& number) {
  const auto& [digits, k] = number;
  const int n = static_cast<int>(digits.size());
  if (k >= n) return digits + std::string(static_cast<std::size_t>(k - n), '0');
  if (k > 0) return digits.substr(0, static_cast<std::size_t>(k)) + "." + digits.substr(static_cast<std::size_t>(k));
  return "." + std::string(static_cast<std::size_t>(-k), '0') + digits;
}

std::string scientificNotation(const Digits& number) {
  const auto& [digits, k] = number;
  std::string text = digits.substr(0, 1);
  if (digits.size() > 1) text += "." + digits.substr(1);
  const int exponent = k - 1;
  const std::string exponentDigits = std::to_string(std::abs(exponent));
  return text + "E" + (exponent < 0 ? "-" : "+") + (exponentDigits.size() < 2 ? "0" : "") + exponentDigits;
}

// The sign, the digits and the space after them, as printNumber shows them.
std::string numberText(float value) {
  const std::string sign = value < 0 ? "-" : " ";
  if (!std::isfinite(value)) return sign + (std::isnan(value) ? "NaN" : "Inf") + " ";
  const Digits number = sevenDigitsOf(std::fabs(value));
  constexpr int kMostDigitsBeforePoint = 7;
  constexpr int kMostZerosAfterPoint = 7;
  const int k = number.k;
  const int n = static_cast<int>(number.digits.size());
  const bool ordinary = k <= kMostDigitsBeforePoint && k - n >= -kMostZerosAfterPoint;
  return sign + (ordinary ? ordinaryNotation(number) : scientificNotation(number)) + " ";
}

}  // namespace

void Screen::setTextColour(std::int16_t colour, CallSite site) {
  if (picture_.mode == DisplayMode::Text) {
    if (colour < 0 || colour > kHighestTextModeColour) errorStop(kIllegalFunctionCall, site);
    textColour_ = colour;
  } else {
    textColour_ = toColour(colour, site);
  }
}

void Screen::locate(std::int16_t row, std::int16_t column, CallSite site) {
  if (row < 1 || row > kTextRows || column < 1 || column > columns()) errorStop(kIllegalFunctionCall, site);
  cursorRow_ = row;
  cursorColumn_ = column;
  syncCursor();
}

void Screen::printText(std::string_view text, LineEnd lineEnd) {
  const int roomLeft = columns() - cursorColumn_ + 1;  // 0 while a line end is pending
  if (!text.empty() && cursorColumn_ != 1 && static_cast<int>(text.size()) > roomLeft) endLine();
  // As character after character would, a row's worth at a time.
  while (!text.empty()) {
    if (cursorColumn_ > columns()) endLine();
    const int roomOnThisRow = columns() - cursorColumn_ + 1;
    const std::string_view onThisRow = text.substr(0, static_cast<std::size_t>(roomOnThisRow));
    drawCells(cursorRow_, cursorColumn_, onThisRow);
    cursorColumn_ += static_cast<int>(onThisRow.size());
    syncCursor();
    text.remove_prefix(onThisRow.size());
  }
  if (lineEnd == LineEnd::Yes) endLine();
}

void Screen::printNumber(float value) { printText(numberText(value), LineEnd::No); }

void Screen::tabTo(std::int16_t column) {
  const int target = column >= 1 ? (column - 1) % columns() + 1 : 1;
  if (cursorColumn_ > target) endLine();
  while (cursorColumn_ < target) putCharacter(' ');
}

void Screen::printSpaces(std::int16_t count) {
  if (count < 0) return;
  for (int i = 0; i < count % columns(); ++i) putCharacter(' ');
}

void Screen::putCharacter(std::uint8_t character) {
  if (cursorColumn_ > columns()) endLine();
  const char cell = static_cast<char>(character);
  drawCells(cursorRow_, cursorColumn_, std::string_view(&cell, 1));
  ++cursorColumn_;
  syncCursor();
}

void Screen::endLine() {
  // Below the window's last row there is no next row: the window scrolls and
  // the cursor comes back to its last row.
  if (cursorRow_ >= kTextWindowRows) {
    scrollTextWindow();
    cursorRow_ = kTextWindowRows;
  } else {
    ++cursorRow_;
  }
  cursorColumn_ = 1;
  syncCursor();
}

void Screen::scrollTextWindow() {
  const std::size_t windowCells = Picture::cellIndex(kTextWindowRows + 1, 1);
  const std::size_t rowCells = kTextModeColumns;
  if (picture_.mode == DisplayMode::Text) {
    std::copy(picture_.cells.begin() + rowCells, picture_.cells.begin() + windowCells, picture_.cells.begin());
    std::fill_n(picture_.cells.begin() + (windowCells - rowCells), rowCells, TextCell{' ', textAttribute()});
  } else {
    constexpr std::size_t kRowPixels = static_cast<std::size_t>(kScreenWidth) * kCellPixels;
    constexpr std::size_t kWindowPixels = kRowPixels * kTextWindowRows;
    std::memmove(picture_.pixels.data(), picture_.pixels.data() + kRowPixels, kWindowPixels - kRowPixels);
    std::fill_n(picture_.pixels.begin() + (kWindowPixels - kRowPixels), kRowPixels, 0);
    std::copy(picture_.graphicsText.begin() + rowCells, picture_.graphicsText.begin() + windowCells,
              picture_.graphicsText.begin());
    std::fill_n(picture_.graphicsText.begin() + (windowCells - rowCells), rowCells, ' ');
  }
  ++scrolledRows_;
  const CellsArea lastRow = areaOfCells(picture_.mode, kTextWindowRows, 1, columns());
  touchArea(0, 0, lastRow.right, lastRow.bottom);
}

void Screen::drawCells(int row, int column, std::string_view characters) {
  const std::size_t first = Picture::cellIndex(row, column);
  if (picture_.mode == DisplayMode::Text) {
    const std::uint8_t attribute = textAttribute();
    for (std::size_t i = 0; i < characters.size(); ++i) {
      picture_.cells[first + i] = TextCell{static_cast<std::uint8_t>(characters[i]), attribute};
    }
  } else {
    drawGlyphs(&pixelAt((column - 1) * kCellPixels, (row - 1) * kCellPixels), characters,
               static_cast<std::uint8_t>(textColour_));
    std::memcpy(&picture_.graphicsText[first], characters.data(), characters.size());
  }
  const CellsArea cells = areaOfCells(picture_.mode, row, column, column + static_cast<int>(characters.size()) - 1);
  touchArea(cells.left, cells.top, cells.right, cells.bottom);
}

void Screen::syncCursor() {
  const int row = std::clamp(cursorRow_, 1, kTextRows);
  const int column = std::clamp(cursorColumn_, 1, columns());
  if (picture_.cursorRow == row && picture_.cursorColumn == column) return;
  // Only the text mode shows its cursor.
  if (picture_.mode == DisplayMode::Text) {
    touchArea(picture_.cursorColumn - 1, picture_.cursorRow - 1, picture_.cursorColumn - 1, picture_.cursorRow - 1);
    touchArea(column - 1, row - 1, column - 1, row - 1);
  } else {
    touch();
  }
  picture_.cursorRow = row;
  picture_.cursorColumn = column;
}

std::string Screen::textRow(int row) const {
  if (row < 1 || row > kTextRows) return {};
  std::string text;
  for (int column = 1; column <= columns(); ++column) {
    const std::size_t index = Picture::cellIndex(row, column);
    text += static_cast<char>(picture_.mode == DisplayMode::Text ? picture_.cells[index].character
                                                                 : picture_.graphicsText[index]);
  }
  return text;
}

}  // namespace kestovan
