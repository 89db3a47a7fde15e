// Placeholder until this procedure group is written.
#include "platform/screen.h"

namespace kestovan {
// The colour is stored as given, with no range check, and nothing already on the screen is
// touched.
void Screen::setTextColour(std::int16_t colour, CallSite) { textColour_ = colour; }
// Row comes before column, and both are kept exactly as passed, without clamping to the screen.
void Screen::locate(std::int16_t row, std::int16_t column, CallSite) {
  cursorRow_ = row;
  cursorColumn_ = column;
}
void Screen::printText(std::string_view, LineEnd) {}
void Screen::printNumber(float) {}
void Screen::tabTo(std::int16_t) {}
void Screen::printSpaces(std::int16_t) {}
void Screen::putCharacter(std::uint8_t) {}
void Screen::endLine() {}
void Screen::scrollTextWindow() {}
void Screen::drawCell(int, int, std::uint8_t) {}
void Screen::syncCursor() {}
std::string Screen::textRow(int) const { return {}; }
}  // namespace kestovan
