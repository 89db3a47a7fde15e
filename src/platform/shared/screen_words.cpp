#include "platform/shared/screen_words.h"

#include <string_view>

namespace kestovan {

namespace {

char readable(std::uint8_t character) {
  constexpr std::uint8_t kFirstPrintable = 0x20;
  constexpr std::uint8_t kLastPrintable = 0x7E;
  return character >= kFirstPrintable && character <= kLastPrintable ? static_cast<char>(character) : ' ';
}

std::string_view trimmed(std::string_view row) {
  const auto first = row.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return row.substr(first, row.find_last_not_of(' ') - first + 1);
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
