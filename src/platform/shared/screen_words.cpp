/*
 * Reads a picture's characters back as plain text. screenWords() goes through the rows from the
 * top, has readableRow() turn each into a string of the mode's full width, then trims it and joins
 * what is left.
 */
#include "platform/shared/screen_words.h"

#include <string_view>

#include "platform/ascii/ascii_text.h"

namespace kestovan {

namespace {

char readable(std::uint8_t character) {
  const auto c = static_cast<char>(character);
  return isPrintableAscii(c) ? c : ' ';
}

}  // namespace

std::string readableRow(const Picture& picture, int row) {
  const bool text = picture.mode == DisplayMode::Text;
  const int columns = text ? kTextModeColumns : kGraphicsColumns;
  std::string shown;
  for (int c = 1; c <= columns; ++c) {
    const std::size_t index = Picture::cellIndex(row, c);
    shown += readable(text ? picture.cells[index].character : picture.graphicsText[index]);
  }
  return shown;
}

std::string screenWords(const Picture& picture) {
  std::string words;
  for (int r = 1; r <= kTextRows; ++r) {
    const std::string row = readableRow(picture, r);
    // A view into `row`, which has to outlive it.
    const std::string_view shown = trimmed(row);
    if (shown.empty()) continue;
    // The line break goes before every row but the first kept, so none ends the text.
    if (!words.empty()) words += '\n';
    words += shown;
  }
  return words;
}

}  // namespace kestovan
