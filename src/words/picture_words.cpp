#include "words/picture_words.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "core/battlefield_layout.h"
#include "platform/ascii/ascii_text.h"
#include "platform/shared/screen_words.h"
#include "words/sentences.h"

namespace kestovan {

namespace {

// What a row shows now that it did not before: from the first character that
// changed to the last, without the blanks at its ends.
std::string_view changeOf(std::string_view before, std::string_view now) {
  std::size_t first = 0;
  while (first < now.size() && first < before.size() && now[first] == before[first]) ++first;
  std::size_t end = now.size();
  while (end > first && end <= before.size() && now[end - 1] == before[end - 1]) --end;
  return trimmed(now.substr(first, end - first));
}

std::string trimmedRow(const Screen& screen, int row) { return std::string(trimmed(screen.textRow(row))); }

// Within twice the death ray's reach: the tank will fire soon.
bool tankNear(const GameState& state) {
  return static_cast<float>(sentences::tankPixels(state)) <= 2 * layout::kDeathRayReach;
}

}  // namespace

void PictureWords::tell(std::string text, WordsOf of, Cut cut) {
  if (listener_) listener_(Told{std::move(text), of, cut});
}

void PictureWords::battlefieldDrawn(const GameState& state) {
  tell(sentences::redCastleDistance(state), WordsOf::Picture, Cut::Yes);
  tell("F1 fires, Esc quits");
}

void PictureWords::tankSent(const GameState& state) {
  tankNearTold_ = tankNear(state);
  tell(sentences::tankSent(state));
}

void PictureWords::frameEnded(const GameState& state) {
  if (state.tankActive == 1 && !tankNearTold_ && tankNear(state)) {
    tankNearTold_ = true;
    tell(sentences::tankDistance(state));
  }
  if (state.outcome == kLost && outcome_ != kLost) tell("the blue castle is destroyed");
  if (state.outcome == kQuit && outcome_ != kQuit) tell("you quit the game");
  outcome_ = state.outcome;
}

void PictureWords::tankFires(const GameState& /*state*/) { tell("the tank fires its death ray"); }

void PictureWords::rockLaunched(float /*wind*/, float /*angleDegrees*/, float /*velocity*/) { asked_.reset(); }

void PictureWords::numberAsked(ShotNumber number, NumberRange range, const GameState& state) {
  entryToBegin_ = true;
  if (asked_ == number) {
    const float typed = number == ShotNumber::Angle ? state.angle : state.velocity;
    tell(sentences::outOfRange(typed), WordsOf::Picture, Cut::Yes);
  } else if (number == ShotNumber::Angle) {
    tell(sentences::wind(state.wind), WordsOf::Picture, Cut::Yes);
    if (state.tankActive == 1) tell(sentences::tankDistance(state));
  }
  tell(sentences::prompt(number, range), WordsOf::Picture, asked_ && asked_ != number ? Cut::Yes : Cut::No);
  asked_ = number;
}

// An entry that the fire command did not ask for follows a line that was
// no number: the line editor's message stands on the row above the new
// entry, "Overflow" above it for a number too large, and the line refused
// above that, after a blank row.
void PictureWords::numberEntryBegins(const Screen& screen) {
  if (!entryToBegin_) {
    const int row = screen.cursorRow();
    const bool overflow = trimmedRow(screen, row - 2) == kOverflow;
    const int refusedRow = row - (overflow ? 4 : 3);
    std::string refused;
    if (refusedRow == entryRow_) {
      refused = std::string(trimmed(screen.textRow(refusedRow).substr(static_cast<std::size_t>(entryColumn_ - 1))));
    }
    if (refused.empty()) refused = "that";
    tell(trimmedRow(screen, row - 1) + ": " + refused + (overflow ? " is too large a number" : " is not a number"),
         WordsOf::Picture, Cut::Yes);
  }
  entryToBegin_ = false;
  entryRow_ = screen.cursorRow();
  entryColumn_ = screen.cursorColumn();
}

void PictureWords::shotEnded(ShotEnd end, const GameState& state) { tell(sentences::shotEnd(end, state)); }

void PictureWords::waiting(KeyWait wait, const Screen& screen) {
  if (wait == KeyWait::Number) numberEntryBegins(screen);
  const std::uint64_t generation = screen.picture().generation;
  if (lookedAtGeneration_ == generation && lookedAtWait_ == wait) return;
  lookedAtGeneration_ = generation;
  lookedAtWait_ = wait;
  screenLooked(wait, screen);
}

void PictureWords::screenLooked(KeyWait wait, const Screen& screen) {
  if (shownTextChanged(screen.picture())) textLooked(wait, screen);
  if (screen.mode() != DisplayMode::Text && wait == KeyWait::EscOnly && !meltingTold_) {
    meltingTold_ = true;
    tell("the picture melts away; Esc ends it");
  }
}

bool PictureWords::shownTextChanged(const Picture& picture) {
  if (picture.mode == DisplayMode::Text) {
    std::array<std::uint8_t, kCellCount> characters{};
    std::transform(picture.cells.begin(), picture.cells.end(), characters.begin(),
                   [](const TextCell& cell) { return cell.character; });
    return lookedAt(DisplayMode::Text, characters);
  }
  // Looked at on the battlefield at every frame.
  return lookedAt(DisplayMode::Graphics, picture.graphicsText);
}

bool PictureWords::lookedAt(DisplayMode mode, const std::array<std::uint8_t, kCellCount>& characters) {
  if (lookedAtMode_ == mode && std::memcmp(characters.data(), lookedAtCharacters_.data(), kCellCount) == 0) {
    return false;
  }
  lookedAtMode_ = mode;
  lookedAtCharacters_ = characters;
  return true;
}

// A text screen is told whole when it has changed; on the battlefield only
// what a pause shows anew (an ending's words, the error stop's), since the
// sentences above tell the rest.
void PictureWords::textLooked(KeyWait wait, const Screen& screen) {
  std::array<std::string, kTextRows> rows;
  for (int row = 1; row <= kTextRows; ++row)
    rows[static_cast<std::size_t>(row - 1)] = readableRow(screen.picture(), row);
  if (screen.mode() == DisplayMode::Text) {
    std::string words = screenWords(screen.picture());
    if (words != textScreenWords_ && !words.empty()) tell(words, WordsOf::ScreenText, Cut::Yes);
    textScreenWords_ = std::move(words);
  } else if (wait == KeyWait::AnyKey || wait == KeyWait::TimedPause) {
    std::string shown;
    for (std::size_t row = 0; row < rows.size(); ++row) {
      const std::string_view change = changeOf(rows_[row], rows[row]);
      if (change.empty()) continue;
      if (!shown.empty()) shown += '\n';
      shown += change;
    }
    if (!shown.empty()) tell(std::move(shown), WordsOf::ScreenText);
  }
  rows_ = std::move(rows);
}

}  // namespace kestovan
