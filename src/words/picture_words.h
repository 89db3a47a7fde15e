#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/game.h"
#include "platform/screen/screen.h"

namespace kestovan {

// Whether words are the screen's own text, which whoever reads the screen
// has already, or tell what the picture shows.
enum class WordsOf : std::uint8_t { ScreenText, Picture };

// Whether words cut short what was being said before them, because the
// picture a sighted player sees has moved on (a new screen, a new prompt),
// or follow it.
enum class Cut : std::uint8_t { No, Yes };

// One thing told: a short sentence, or the lines of a text screen, one a
// line.
struct Told {
  std::string text;
  WordsOf of = WordsOf::Picture;
  Cut cut = Cut::No;
  friend bool operator==(const Told&, const Told&) = default;
};

// The game told in words at the moments a sighted player notices what they
// tell: each text screen's words once it stands (its lines and blocks left
// out); the red castle's distance when the battlefield is drawn; each tank
// sent, and once when it comes within twice the death ray's reach; at F1 the
// wind, the tank's distance and the prompts with what they take, a number
// asked again and "Redo from start" with why; where each shot ended; the
// death ray, the lost castle, the endings' words, the melting picture and a
// quit.
//
// It watches the game (as its GameWatcher) and the Screen (as its
// KeyboardWatcher, for the waits and the text) and only reads them: nothing
// it does reaches the game or the picture. `listener` hears each thing told,
// in order, inside the game's own calls.
class PictureWords final : public GameWatcher, public KeyboardWatcher {
 public:
  using Listener = std::function<void(const Told&)>;
  explicit PictureWords(Listener listener) : listener_(std::move(listener)) {}

  void frameEnded(const GameState& state) override;
  void rockLaunched(float wind, float angleDegrees, float velocity) override;
  void battlefieldDrawn(const GameState& state) override;
  void tankSent(const GameState& state) override;
  void tankFires(const GameState& state) override;
  void numberAsked(ShotNumber number, NumberRange range, const GameState& state) override;
  void shotEnded(ShotEnd end, const GameState& state) override;
  void waiting(KeyWait wait, const Screen& screen) override;

 private:
  void tell(std::string text, WordsOf of = WordsOf::Picture, Cut cut = Cut::No);
  void numberEntryBegins(const Screen& screen);
  void screenLooked(KeyWait wait, const Screen& screen);
  void textLooked(KeyWait wait, const Screen& screen);
  // Whether a character of the screen's text changed since it was last
  // looked at, which most changes of the picture (its pixels alone) leave.
  bool shownTextChanged(const Picture& picture);
  // Whether `characters` differ from those last looked at; they are now.
  bool lookedAt(DisplayMode mode, const std::array<std::uint8_t, kCellCount>& characters);

  Listener listener_;
  // The screen's rows when last looked at (lines and blocks as blanks), the
  // last text screen's words told, and when the screen was looked at.
  std::array<std::string, kTextRows> rows_;
  std::string textScreenWords_;
  std::optional<std::uint64_t> lookedAtGeneration_;
  std::optional<KeyWait> lookedAtWait_;
  // The characters of the screen's text as last looked at, in its mode.
  std::optional<DisplayMode> lookedAtMode_;
  std::array<std::uint8_t, kCellCount> lookedAtCharacters_{};
  // The number the fire command asked for last in this shot, whether its
  // entry has yet to begin, and the cell where the last entry began.
  std::optional<ShotNumber> asked_;
  bool entryToBegin_ = false;
  int entryRow_ = 0;
  int entryColumn_ = 0;
  // Whether the tank on the field has been told near, and how the game ended.
  bool tankNearTold_ = false;
  float outcome_ = kPlaying;
  bool meltingTold_ = false;
};

}  // namespace kestovan
