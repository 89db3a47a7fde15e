// Number entry: the line editor of readNumberLine.
#include <algorithm>
#include <string>

#include "platform/screen/keys.h"
#include "platform/screen/number_scanner.h"
#include "platform/screen/screen.h"

namespace kestovan {

namespace {

constexpr std::string_view kRedoFromStart = "Redo from start";
constexpr std::size_t kLongestLine = 255;
constexpr std::size_t kTabStop = 8;

}  // namespace

// One entry of readNumberLine: the typed text, its place on the screen and the
// editing cursor. The text is echoed from its start after every change, so the
// screen always shows it as character output would have left it.
class LineEditor {
 public:
  using Spot = Screen::EditorPort::Spot;

  explicit LineEditor(Screen::EditorPort& screen) : screen_(screen) {
    screen_.settleCursor();
    start_ = screen_.cursor();
    end_ = start_;
    cursor_ = start_;
    showCursor();
  }

  // Reads keys up to Enter and returns the text typed.
  std::string readLine() {
    for (;;) {
      const Key key = screen_.waitForKey();
      hideCursor();
      if (key.character == keys::kEnter.character) break;
      apply(key);
      redraw();
      showCursor();
    }
    moveTo(end_);
    screen_.endLine();
    return text_;
  }

 private:
  enum class Typing : std::uint8_t { Overwrite, Insert };

  void apply(Key key) {
    if (key == keys::kCtrlBreak || key.character == keys::kCtrlC.character) breakEntry();
    if (key.character >= ' ') {
      type(static_cast<char>(key.character));
    } else if (key.character != 0) {
      applyControlKey(key.character);
    } else {
      applyExtendedKey(key.scanCode);
    }
  }

  void applyControlKey(std::uint8_t character) {
    switch (character) {
      case keys::kBackspace.character:
        backspace();
        break;
      case keys::kTab.character:
        tab();
        break;
      case keys::kEsc.character:
      case keys::kCtrlU.character:
        text_.clear();
        position_ = 0;
        break;
      case keys::kCtrlEnter.character:
        break;
      default:
        screen_.bell();
    }
  }

  void applyExtendedKey(std::uint8_t scanCode) {
    switch (scanCode) {
      case keys::kLeft.scanCode:
        if (position_ > 0) --position_;
        break;
      case keys::kRight.scanCode:
        if (position_ < text_.size()) {
          ++position_;
        } else {
          insert(' ');
        }
        break;
      case keys::kCtrlLeft.scanCode:
        wordLeft();
        break;
      case keys::kCtrlRight.scanCode:
        wordRight();
        break;
      case keys::kHome.scanCode:
        position_ = 0;
        break;
      case keys::kEnd.scanCode:
        position_ = text_.size();
        break;
      case keys::kCtrlEnd.scanCode:
        text_.erase(position_);
        break;
      case keys::kDel.scanCode:
        if (position_ < text_.size()) text_.erase(position_, 1);
        break;
      case keys::kIns.scanCode:
        typing_ = typing_ == Typing::Overwrite ? Typing::Insert : Typing::Overwrite;
        break;
      default:
        if (!keys::isFunctionKey(scanCode)) screen_.bell();
    }
  }

  // --- Editing the text ---

  void type(char c) {
    if (typing_ == Typing::Overwrite && position_ < text_.size()) {
      text_[position_++] = c;
    } else {
      insert(c);
    }
  }

  // Returns false, with a beep, when the line is full.
  bool insert(char c) {
    if (text_.size() == kLongestLine) {
      screen_.bell();
      return false;
    }
    text_.insert(position_++, 1, c);
    return true;
  }

  // At the start of the line Backspace takes the character at the cursor.
  void backspace() {
    if (position_ > 0) {
      text_.erase(--position_, 1);
    } else if (!text_.empty()) {
      text_.erase(0, 1);
    }
  }

  void tab() {
    do {
      if (!insert(' ')) return;
    } while (position_ % kTabStop != 0);
  }

  bool isWordCharacter(std::size_t at) const { return text_[at] != ' '; }

  // To the start of the word left of the cursor.
  void wordLeft() {
    while (position_ > 0 && !isWordCharacter(position_ - 1)) --position_;
    while (position_ > 0 && isWordCharacter(position_ - 1)) --position_;
  }

  // To the start of the next word, or the end of the text.
  void wordRight() {
    while (position_ < text_.size() && isWordCharacter(position_)) ++position_;
    while (position_ < text_.size() && !isWordCharacter(position_)) ++position_;
  }

  [[noreturn]] void breakEntry() {
    moveTo(cursor_);
    screen_.breakProgram();
  }

  // --- The text on the screen ---

  void moveTo(const Spot& spot) { screen_.moveCursor(spot); }

  // Echoes the text from its start, blanks what is left of a longer text
  // shown before, and remembers where the text ends and where the editing
  // cursor stands.
  void redraw() {
    moveTo(start_);
    for (std::size_t i = 0; i < text_.size(); ++i) {
      screen_.putCharacter(static_cast<std::uint8_t>(text_[i]));
      if (i == position_) {
        cursor_ = screen_.cursor();
        --cursor_.column;
      }
    }
    end_ = screen_.cursor();
    if (position_ == text_.size()) {
      // The cursor after the last column stands on the next row, as the next
      // typed character will.
      screen_.settleCursor();
      cursor_ = screen_.cursor();
    }
    for (std::size_t i = text_.size(); i < shownLength_; ++i) screen_.putCharacter(' ');
    shownLength_ = text_.size();
    start_ = screen_.afterScrolling(start_);
  }

  void showCursor() { markCursor(); }
  void hideCursor() { markCursor(); }

  // The text mode shows the display's own cursor; the graphics screen has
  // none, so its cell is combined with the text colour by exclusive or, the
  // lower half of the cell for insert, the bottom two pixel rows for overwrite.
  // Doing it twice takes the mark away.
  void markCursor() {
    moveTo(cursor_);
    screen_.markCursorCell(typing_ == Typing::Insert ? kCellPixels / 2 : kCellPixels - 2);
  }

  Screen::EditorPort& screen_;
  std::string text_;
  std::size_t position_ = 0;
  Typing typing_ = Typing::Overwrite;
  std::size_t shownLength_ = 0;
  Spot start_;
  Spot end_;
  Spot cursor_;
};

float Screen::readNumberLine(NumberRange accepted) {
  for (;;) {
    // Each entry starts a new number, after "Redo from start" too.
    toldWait_.reset();
    tellWaiting(KeyWait::Number, accepted);
    EditorPort port(*this);
    const std::string line = LineEditor(port).readLine();
    const TypedNumber reading = scanTypedNumber(line);
    if (reading.verdict == TypedNumber::Verdict::Number) return reading.value;
    if (reading.verdict == TypedNumber::Verdict::Overflow) {
      endLine();
      printText(kOverflow, LineEnd::No);
    }
    endLine();
    printText(kRedoFromStart, LineEnd::Yes);
  }
}

void Screen::EditorPort::settleCursor() {
  if (screen_.cursorColumn_ > screen_.columns()) screen_.endLine();
}

Screen::EditorPort::Spot Screen::EditorPort::cursor() const {
  return {screen_.cursorRow_, screen_.cursorColumn_, screen_.scrolledRows_};
}

Screen::EditorPort::Spot Screen::EditorPort::afterScrolling(const Spot& spot) const {
  const auto scrolledSince = static_cast<int>(screen_.scrolledRows_ - spot.scrolledRows);
  return {std::max(spot.row - scrolledSince, 1), spot.column, screen_.scrolledRows_};
}

void Screen::EditorPort::moveCursor(const Spot& spot) {
  const Spot now = afterScrolling(spot);
  screen_.cursorRow_ = now.row;
  screen_.cursorColumn_ = now.column;
  screen_.syncCursor();
}

void Screen::EditorPort::markCursorCell(int firstPixelRow) {
  if (screen_.mode() != DisplayMode::Graphics) return;
  const int left = (screen_.cursorColumn_ - 1) * kCellPixels;
  const int top = (screen_.cursorRow_ - 1) * kCellPixels;
  const auto colour = static_cast<std::uint8_t>(screen_.textColour_);
  for (int y = firstPixelRow; y < kCellPixels; ++y) {
    for (int x = 0; x < kCellPixels; ++x) screen_.pixelAt(left + x, top + y) ^= colour;
  }
  screen_.touchArea(left, top + firstPixelRow, left + kCellPixels - 1, top + kCellPixels - 1);
}

void Screen::breakProgram() {
  for (const char c : std::string_view{"*Break*"}) putCharacter(static_cast<std::uint8_t>(c));
  haltAfterFault("Break");
}

}  // namespace kestovan
