#pragma once

// The Screen: the emulated PC as the game sees it, and the game's one service
// object (display, palette, text, keyboard, clock, random numbers, command
// interpreter and ending), declared below the few types its operations take.
// Deterministic: everything it learns from outside comes through the Device.
//
// Coordinates and radii are singles (16-bit integers convert to them exactly)
// and are rounded to the nearest integer, halves to even, before use; a value
// outside -32768..32767 stops the program with "Overflow". Colours are palette
// indices 0..255; any other colour stops it with "Illegal function call".

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/colours.h"
#include "platform/screen/device.h"
#include "platform/screen/picture.h"
#include "platform/screen/screen_caches.h"

namespace kestovan {

// A block of pixels in the layout captureSprite writes: word 0 the width in
// pixels times 8, word 1 the height, then the pixels' palette indices row by
// row, two to a word, the first in the low byte.
template <std::size_t Words>
using Sprite = std::array<std::uint16_t, Words>;

enum class PlaceMode : std::uint8_t { Copy, Xor };
enum class LineEnd : std::uint8_t { No, Yes };

// The place in the program that called a failing operation, shown by the
// error stop. As a defaulted last parameter, CallSite::current() names the
// caller's file and line (std::source_location would do, but not every
// compiler we build with has it yet).
struct CallSite {
  const char* file = "";
  unsigned line = 0;

  static constexpr CallSite current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
    return CallSite{file, line};
  }
};

// How the program ended: thrown by endProgram and by the error stop, caught by
// the program's entry (and by tests, to see how a run ended).
struct ProgramEnded {
  int exitCode = 0;
  std::string fault;  // the error stop's message; empty after endProgram
};

class Screen;

// Told of what the program takes from the keyboard, for a recording of the
// keys that plays the run again, and of what it waits for, for the words
// that tell the screen. Called inside the Screen's operations; it may end the
// run by throwing, as a device may.
class KeyboardWatcher {
 public:
  virtual ~KeyboardWatcher() = default;
  // The program took the oldest waiting key out of the keyboard buffer.
  virtual void keyTaken(Key /*key*/) {}
  // A timed wait (sleepSeconds) ended early: a key or Shift, Ctrl or Alt was
  // pressed.
  virtual void waitCutShort() {}
  // The program begins to wait for `wait`, or reads a key without waiting
  // (each time it does), with the screen as it stands; the watcher only
  // reads it.
  virtual void waiting(KeyWait /*wait*/, const Screen& /*screen*/) {}
};

// The watchers given, in their order, without the null ones.
template <typename Watcher>
std::vector<Watcher*> givenWatchers(std::initializer_list<Watcher*> watchers) {
  std::vector<Watcher*> given;
  for (Watcher* watcher : watchers) {
    if (watcher != nullptr) given.push_back(watcher);
  }
  return given;
}

// Tells each of several keyboard watchers in turn, in the order given; a
// null one is left out.
class KeyboardWatchers final : public KeyboardWatcher {
 public:
  KeyboardWatchers(std::initializer_list<KeyboardWatcher*> watchers) : watchers_(givenWatchers(watchers)) {}

  void keyTaken(Key key) override {
    for (KeyboardWatcher* watcher : watchers_) watcher->keyTaken(key);
  }
  void waitCutShort() override {
    for (KeyboardWatcher* watcher : watchers_) watcher->waitCutShort();
  }
  void waiting(KeyWait wait, const Screen& screen) override {
    for (KeyboardWatcher* watcher : watchers_) watcher->waiting(wait, screen);
  }

 private:
  std::vector<KeyboardWatcher*> watchers_;
};

inline constexpr std::string_view kIllegalFunctionCall = "Illegal function call";
inline constexpr std::string_view kOverflow = "Overflow";
inline constexpr std::string_view kOutOfMemory = "Out of memory";

// The emulated PC; its contract opens this file.
class Screen {
 public:
  explicit Screen(Device& device, KeyboardWatcher* keyboardWatcher = nullptr);
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  ~Screen() = default;

  // --- Graphics screen, palette and sprites (screen_graphics.cpp) ---

  // Switches to 320 x 200 with 256 colours: every pixel 0, the default
  // palette in all 256 entries, a 40 x 25 text grid with the cursor at row 1,
  // column 1 and text colour 15.
  void setGraphicsMode();

  // Text mode: all cells blank in the current text colour, cursor to 1, 1.
  // Graphics mode: every pixel 0, cursor to 1, 1; the palette is kept.
  void clearScreen();

  // Sets pixel (x, y) when it lies on the screen; elsewhere draws nothing.
  void setPixel(float x, float y, std::int16_t colour, CallSite site = CallSite::current());

  // Fills the rectangle between two corners (either order, both included),
  // cut to the screen.
  void fillBox(float x1, float y1, float x2, float y2, std::int16_t colour, CallSite site = CallSite::current());

  // Copies the rectangle between two corners (either order, both included)
  // into `sprite`. A buffer smaller than 4 + width * height bytes stops the
  // program with "Illegal function call". A rectangle reaching off the screen
  // is cut to the screen first, exactly as placeSprite cuts it, so placing the
  // block back at the same corner restores what was captured.
  void captureSprite(float x1, float y1, float x2, float y2, std::span<std::uint16_t> sprite,
                     CallSite site = CallSite::current());

  // Places a captured block with its top-left pixel at (x, y): Copy writes
  // every pixel of the block, black included; Xor combines each screen pixel
  // with the block's by exclusive or. The part of the block off the screen is
  // left out. A header that claims more pixels than the buffer holds stops the
  // program with "Illegal function call".
  void placeSprite(std::span<const std::uint16_t> sprite, float x, float y, PlaceMode mode,
                   CallSite site = CallSite::current());

  // Sets palette entry `index` (0..255) to red + 256 * green + 65536 * blue,
  // each component 0..63; -1 changes nothing. Any other value, or an index
  // outside 0..255, stops the program with "Illegal function call".
  void setPaletteEntry(std::int16_t index, std::int32_t packedColour, CallSite site = CallSite::current());

  // --- Lines, circles, arcs and fill (screen_shapes.cpp) ---

  // The line between two end points, clipped to the screen, both ends included.
  void drawLine(float x1, float y1, float x2, float y2, std::int16_t colour, CallSite site = CallSite::current());

  // A circle outline, r pixels to each side and (213 r + 128) / 256 above and
  // below; only its points on the screen are drawn. A negative radius stops
  // the program with "Illegal function call".
  void drawCircle(float centreX, float centreY, float radius, std::int16_t colour, CallSite site = CallSite::current());

  // The points of drawCircle's outline between two angles in radians, 0 to
  // the right, counterclockwise on the screen. An angle above 2 pi is brought
  // back into 0..2 pi, a negative one likewise; a start position beyond the
  // end position runs through the rightmost point.
  void drawArc(float centreX, float centreY, float radius, std::int16_t colour, float startAngle, float endAngle,
               CallSite site = CallSite::current());

  // Paints the runs connected to (x, y) that hold no border-colour pixel; a
  // run already wholly in the fill colour stops the fill like a border.
  // Running out of room for waiting runs stops the program with
  // "Out of memory".
  void floodFill(float x, float y, std::int16_t fillColour, std::int16_t borderColour,
                 CallSite site = CallSite::current());

  // --- Text output (screen_text.cpp) ---

  // Text mode: 0..15 the standard colours, 16..31 the same blinking; above 31
  // (or below 0) stops the program with "Illegal function call". In the
  // graphics mode the colour is a palette index 0..255.
  void setTextColour(std::int16_t colour, CallSite site = CallSite::current());

  // Moves the cursor to row 1..25, column 1..width; anything else stops the
  // program with "Illegal function call". A pending line end is dropped.
  void locate(std::int16_t row, std::int16_t column, CallSite site = CallSite::current());

  // Prints the text at the cursor. A text that does not fit in the rest of
  // the row starts on the next one (unless the cursor is in column 1); a text
  // longer than a row wraps. LineEnd::Yes ends the line afterwards.
  void printText(std::string_view text, LineEnd lineEnd);

  // Prints the value as a sign (space or "-"), up to 7 significant digits in
  // ordinary or E notation, and a space, under printText's fit rule; the line
  // is not ended.
  void printNumber(float value);

  // Prints spaces up to column ((column - 1) mod width) + 1 (column 1 for
  // column < 1), ending the line first when the cursor is already beyond it.
  void tabTo(std::int16_t column);

  // Prints (count mod width) spaces; none for a negative count.
  void printSpaces(std::int16_t count);

  // --- Number entry (line_editor.cpp) ---

  // Reads a typed line at the cursor with the line editor (Enter ends it) and
  // returns it as a number. A line that is no number gets "Redo from start"
  // (after "Overflow" when it is out of a single's range) and is read again.
  // Ctrl+C or Ctrl+Break write "*Break*" and end as a fault does. `accepted`
  // changes nothing of the entry: it tells the device which numbers the
  // caller takes.
  float readNumberLine(NumberRange accepted = {});

  // --- Keyboard (keyboard.cpp) ---

  // The oldest waiting key: "" when none waits (at once), one character for an
  // ordinary key, or character 0 followed by the scan code for an extended key.
  std::string readKey();
  // The same, telling the device that the program waits for `wait` rather
  // than the menu's choice (the text screen) or the battlefield's keys (the
  // graphics screen).
  std::string readKey(KeyWait wait);

  // Waits 18 n + round(n / 5) ticks for 1 <= n <= 131071, or until a key is
  // pressed, which stays waiting (Shift, Ctrl and Alt end it too). Any other
  // n waits for a key alone.
  void sleepSeconds(std::int32_t seconds);

  // --- Clock and random numbers (clock_random.cpp) ---

  // Seconds since midnight of the DOS time of day (hundredths, stepping by 5
  // or 6 at each timer tick), rounded to a single.
  float clockSeconds();

  // Reads the clock as clockSeconds does, again and again, until a reading
  // differs from `reading`, and returns that one: the wait for the timer's
  // next tick.
  float clockSecondsAfter(float reading);

  // Replaces bits 8..23 of the random state by the exclusive or of the two
  // high 16-bit words of `value`'s IEEE bytes; bits 0..7 stay.
  void seedRandom(double value);

  // Steps the 24-bit generator and returns state / 2^24, in [0, 1).
  float randomUnit();

  // --- The program's end (program_end.cpp) ---

  // Runs a command. Only "PAUSE" exists: it prints "Press any key to continue
  // . . ." at the cursor, waits for a key (consumed) and ends the line. No
  // other program is ever started: any other command, or one over 124
  // characters, stops the program with "Illegal function call".
  void runCommand(std::string_view command, CallSite site = CallSite::current());

  // Returns the display to the start-up text mode (clearing it) and ends the
  // program with exit code 0 by throwing ProgramEnded.
  [[noreturn]] void endProgram();

  // The error stop: the message with its location, "Hit any key to return to
  // system", a wait for a key, the start-up text mode, exit code 1.
  [[noreturn]] void errorStop(std::string_view message, CallSite site);

  // --- What a display or a test reads ---

  const Picture& picture() const { return picture_; }
  DisplayMode mode() const { return picture_.mode; }
  std::uint8_t pixel(int x, int y) const { return picture_.pixel(x, y); }
  Rgb6 paletteEntry(int index) const { return picture_.palette[static_cast<std::size_t>(index)]; }
  int columns() const { return picture_.mode == DisplayMode::Text ? kTextModeColumns : kGraphicsColumns; }
  int cursorRow() const { return cursorRow_; }
  // width + 1 while a line end is pending after the last column.
  int cursorColumn() const { return cursorColumn_; }
  std::int16_t textColour() const { return textColour_; }
  std::uint32_t randomState() const { return randomState_; }
  // The characters on a text row of either mode; in the graphics mode read
  // back from what the screen remembers having printed there.
  std::string textRow(int row) const;

  // The little of the Screen that readNumberLine's line editor works through:
  // the keyboard, the bell, character output and the cursor. Only the Screen
  // makes one (line_editor.cpp).
  class EditorPort {
   public:
    // A cell, with how far the text window had scrolled when it was taken,
    // so that the spot can follow its text up the screen.
    struct Spot {
      int row = 1;
      int column = 1;
      std::uint32_t scrolledRows = 0;
    };

    Key waitForKey() { return screen_.waitForKey(); }
    void bell() { screen_.device_.bell(); }
    void putCharacter(std::uint8_t character) { screen_.putCharacter(character); }
    void endLine() { screen_.endLine(); }
    // Takes a line end pending after the last column, as the next character
    // output would.
    void settleCursor();
    // Where the cursor is; its column is width + 1 while a line end is pending.
    Spot cursor() const;
    // Where `spot` stands now that the window may have scrolled since
    // (row 1 at the highest).
    Spot afterScrolling(const Spot& spot) const;
    void moveCursor(const Spot& spot);
    // Combines pixel rows firstPixelRow..7 of the cursor's cell with the text
    // colour by exclusive or, in the graphics mode; the text mode's cursor is
    // the display's own.
    void markCursorCell(int firstPixelRow);
    // Ctrl+C or Ctrl+Break: "*Break*", then as a fault.
    [[noreturn]] void breakProgram() { screen_.breakProgram(); }

   private:
    friend class Screen;
    explicit EditorPort(Screen& screen) : screen_(screen) {}
    Screen& screen_;
  };

  // The value rounded to the nearest whole number, halves to even, as
  // std::nearbyint rounds in the default rounding mode, without its library
  // call: below 2^22, adding and taking away 1.5 * 2^23 leaves no fraction
  // bits and keeps the parity.
  static float roundedHalfToEven(float value) {
    constexpr float kBeyondFractions = 4194304.0f;  // 2^22
    constexpr float kNoFractionBits = 12582912.0f;  // 1.5 * 2^23
    if (!(std::fabs(value) < kBeyondFractions)) return std::nearbyint(value);
    return (value + kNoFractionBits) - kNoFractionBits;
  }

 private:
  // --- shared by the topic files ---
  // A visible change: a new generation, which touched the pixels (or, in
  // the text mode, the cells) left..right, top..bottom, cut to the picture's
  // (Picture::changes); touch() alone touches nothing (the cursor of the
  // graphics mode, which nobody sees).
  void touch() { ++picture_.generation; }
  void touchArea(int left, int top, int right, int bottom) {
    const std::uint64_t generation = ++picture_.generation;
    const bool text = picture_.mode == DisplayMode::Text;
    const PictureArea area{static_cast<std::int16_t>(std::max(left, 0)), static_cast<std::int16_t>(std::max(top, 0)),
                           static_cast<std::int16_t>(std::min(right, (text ? kTextModeColumns : kScreenWidth) - 1)),
                           static_cast<std::int16_t>(std::min(bottom, (text ? kTextRows : kScreenHeight) - 1))};
    if (!area.empty()) picture_.changes[generation % Picture::kKeptChanges] = {generation, area};
  }
  void touchAll() { touchArea(0, 0, kScreenWidth - 1, kScreenHeight - 1); }
  std::uint8_t& pixelAt(int x, int y) { return picture_.pixels[Picture::pixelIndex(x, y)]; }
  static bool onScreen(int x, int y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }
  int toCoordinate(float value, CallSite site) {
    const float rounded = roundedHalfToEven(value);
    if (!(rounded >= -32768.0f && rounded <= 32767.0f)) errorStop(kOverflow, site);
    return static_cast<int>(rounded);
  }
  std::uint8_t toColour(std::int16_t colour, CallSite site) {
    if (colour < 0 || colour > 255) errorStop(kIllegalFunctionCall, site);
    return static_cast<std::uint8_t>(colour);
  }
  void setTextMode();
  void loadDefaultPalette();
  // The text mode's cell attribute for the text colour: 16..31 blink.
  std::uint8_t textAttribute() const {
    return static_cast<std::uint8_t>((textColour_ & 0x0F) | ((textColour_ & 0x10) != 0 ? 0x80 : 0));
  }

  // Text: character output, line end and scrolling.
  void putCharacter(std::uint8_t character);
  void endLine();
  void scrollTextWindow();
  // Draws the characters from the cell on: they fit in the row.
  void drawCells(int row, int column, std::string_view characters);
  void syncCursor();
  // Rows the text window has scrolled so far, so that the line editor can
  // follow its text up the screen.
  std::uint32_t scrolledRows_ = 0;

  // Ctrl+C or Ctrl+Break in the line editor: "*Break*", then as a fault.
  [[noreturn]] void breakProgram();
  // The error stop after its message: "Hit any key to return to system", a
  // key, the start-up text mode, exit code 1.
  [[noreturn]] void haltAfterFault(std::string_view fault);

  // Keyboard and clock.
  // Tells the device what the program waits for, when that changed.
  void tellWaiting(KeyWait wait, NumberRange numbers = {});
  std::optional<KeyWait> toldWait_;
  void pollDevice();
  bool pumpInput();
  Key waitForKey();
  void discardTypedAhead();
  // The device's timer, counted as a reading of the clock.
  std::uint32_t readTimer();
  // clockSeconds, an idle poll telling the device what the program does
  // until its reading changes.
  enum class ClockWait : std::uint8_t { OnePoll, UntilItChanges };
  float readClock(ClockWait wait);
  std::uint32_t elapsedTicksSince(std::uint32_t startTicks);

  Device& device_;
  KeyboardWatcher* keyboardWatcher_;
  Picture picture_;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  std::int16_t textColour_ = colours::kLightGrey;

  std::uint32_t randomState_ = 327680;

  static constexpr std::size_t kKeyBufferSize = 15;
  std::array<Key, kKeyBufferSize> keyBuffer_{};
  std::size_t keyCount_ = 0;
  std::size_t keyHead_ = 0;

  // Shapes: a radius is rounded like a coordinate and may not be negative.
  int toRadius(float radius, CallSite site) {
    const int r = toCoordinate(radius, site);
    if (r < 0) errorStop(kIllegalFunctionCall, site);
    return r;
  }

  // What the Screen keeps only to pace its polls and to be fast
  // (screen_caches.h).
  screen_caches::Polls polls_;
  std::vector<screen_caches::WaitingRun> waitingRuns_;
  screen_caches::ArcOutlines arcOutlines_;
  screen_caches::ArcDirections arcDirections_;
};

}  // namespace kestovan
