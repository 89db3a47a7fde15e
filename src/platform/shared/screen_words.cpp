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

std::string screenWords(const Picture& picture) {
  const bool text = picture.mode == DisplayMode::Text;
  const int columns = text ? kTextModeColumns : kGraphicsColumns;
  std::string words;
  std::string row;
  for (int r = 1; r <= kTextRows; ++r) {
    row.clear();
    for (int c = 1; c <= columns; ++c) {
      const std::size_t index = Picture::cellIndex(r, c);
      row += readable(text ? picture.cells[index].character : picture.graphicsText[index]);
    }
    const std::string_view shown = trimmed(row);
    if (shown.empty()) continue;
    if (!words.empty()) words += '\n';
    words += shown;
  }
  return words;
}

}  // namespace kestovan
