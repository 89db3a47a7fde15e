/*
 * Checks how a key pressed in the web page is divided between the game and the browser. A table
 * pairs browser key events, built by event(), with the expected PageKeyDown, made by games(),
 * typed() or by hand. The test passes each event through pageKeyDown and compares the two results
 * as the text that describe() makes of them, so a failure reads as words.
 */
#include "platform/web/dom_keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/screen/keys.h"
#include "support/case_name.h"

namespace kestovan::web {
namespace {

using testing::CaseName;

// One bit for each key or lock, so that states combine with |: Ctrl, Alt and AltGraph together are
// 2 + 4 + 16 = 22.
enum Held : unsigned { kNone = 0, kShift = 1, kCtrl = 2, kAlt = 4, kMeta = 8, kAltGraph = 16, kNumLock = 32 };

// The code names the key's place on the keyboard, the key what the layout makes of it; the cases
// set them apart on purpose.
DomKeyEvent event(std::string_view code, std::string_view key, unsigned held = kNone, bool repeat = false) {
  return {code,
          key,
          (held & kShift) != 0,
          (held & kCtrl) != 0,
          (held & kAlt) != 0,
          (held & kMeta) != 0,
          (held & kAltGraph) != 0,
          (held & kNumLock) != 0,
          repeat};
}

// The default value, expected wherever the game is to get nothing.
const PageKeyDown kBrowsers{};
PageKeyDown games(Key key) { return {Input{InputKind::Key, key}, KeyOwner::Page}; }
// Typed characters are expected with scan code 0, so '2' is described as "the page's key 50, 0".
PageKeyDown typed(unsigned char character) { return games(Key{character, 0}); }

std::string describe(const PageKeyDown& down) {
  std::string owner = down.owner == KeyOwner::Page ? "the page's" : "the browser's";
  if (const auto* input = std::get_if<Input>(&down.meaning)) {
    // A modifier is described without its key, so the comparison covers only its kind and its
    // owner.
    if (input->kind == InputKind::Modifier) return owner + " modifier";
    // to_string gives the character as its number, which keeps control characters and those beyond
    // ASCII readable.
    return owner + " key " + std::to_string(input->key.character) + ", " + std::to_string(input->key.scanCode);
  }
  if (std::holds_alternative<WindowCommand>(down.meaning)) return owner + " command";
  return owner + ", nothing for the game";
}

struct KeyCase {
  const char* name;
  DomKeyEvent event;
  PageKeyDown expected;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class PageKeyDownTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PageKeyDownTest, IsTheGamesKeystrokeOrTheBrowsers) {
  const PageKeyDown down = pageKeyDown(GetParam().event);
  EXPECT_EQ(describe(down), describe(GetParam().expected));
}

// Where code and key disagree, the cases fix which one counts. Typed text follows the key: é
// becomes 0x82, its place in code page 437, while the euro sign has none there and is left to the
// browser. Ctrl+U on the key at F's place gives character 21, as u is the 21st letter, with F's
// scan code 33. AltGr may arrive with Ctrl and Alt held as well and must still type its character.
// Shift alone reaches the game yet stays the browser's, and its repeats are not passed on.
INSTANTIATE_TEST_SUITE_P(
    Keys, PageKeyDownTest,
    ::testing::Values(KeyCase{"F1", event("F1", "F1"), games(keys::kF1)},
                      KeyCase{"Esc", event("Escape", "Escape"), games(keys::kEsc)},
                      KeyCase{"Enter", event("Enter", "Enter"), games(keys::kEnter)},
                      KeyCase{"KeypadEnter", event("NumpadEnter", "Enter"), games(keys::kEnter)},
                      KeyCase{"Backspace", event("Backspace", "Backspace"), games(keys::kBackspace)},
                      KeyCase{"Tab", event("Tab", "Tab"), games(keys::kTab)},
                      KeyCase{"Digit", event("Digit2", "2"), typed('2')},
                      KeyCase{"Space", event("Space", " "), typed(' ')},
                      KeyCase{"ShiftedDigitTypesItsSign", event("Digit5", "%", kShift), typed('%')},
                      // A French keyboard types a in the place of Q, and é on the 2.
                      KeyCase{"LetterOfTheLayout", event("KeyQ", "a"), typed('a')},
                      KeyCase{"AccentedLetter", event("Digit2", "\u00E9"), typed(0x82)},
                      KeyCase{"AltGrTypesItsCharacter", event("KeyQ", "@", kCtrl | kAlt | kAltGraph), typed('@')},
                      KeyCase{"NoCodePage437Character", event("KeyE", "\u20AC", kAltGraph), kBrowsers},
                      KeyCase{"DeadKey", event("BracketLeft", "Dead"), kBrowsers},
                      KeyCase{"Left", event("ArrowLeft", "ArrowLeft"), games(keys::kLeft)},
                      KeyCase{"CtrlLeft", event("ArrowLeft", "ArrowLeft", kCtrl), games(keys::kCtrlLeft)},
                      KeyCase{"Del", event("Delete", "Delete"), games(keys::kDel)},
                      KeyCase{"KeypadDigitWithNumLock", event("Numpad7", "7", kNumLock), typed('7')},
                      KeyCase{"KeypadHomeWithoutNumLock", event("Numpad7", "Home"), games(keys::kHome)},
                      KeyCase{"CtrlC", event("KeyC", "c", kCtrl), games(keys::kCtrlC)},
                      KeyCase{"CtrlUOfTheLayout", event("KeyF", "u", kCtrl), games(Key{21, 33})},
                      KeyCase{"CtrlBreak", event("Pause", "Cancel", kCtrl), games(keys::kCtrlBreak)},
                      KeyCase{"AltEnterSwitchesTheFullScreen", event("Enter", "Enter", kAlt),
                              PageKeyDown{WindowCommand::ToggleFullScreen, KeyOwner::Page}},
                      KeyCase{"ShiftAloneReachesTheGame", event("ShiftLeft", "Shift", kShift),
                              PageKeyDown{Input{InputKind::Modifier, {}}, KeyOwner::Browser}},
                      KeyCase{"HeldShiftOnlyOnce", event("ShiftLeft", "Shift", kShift, true), kBrowsers},
                      KeyCase{"F5", event("F5", "F5"), kBrowsers}, KeyCase{"F12", event("F12", "F12"), kBrowsers},
                      KeyCase{"ShiftF1", event("F1", "F1", kShift), kBrowsers},
                      KeyCase{"CtrlT", event("KeyT", "t", kCtrl), kBrowsers},
                      KeyCase{"CtrlPgDn", event("PageDown", "PageDown", kCtrl), kBrowsers},
                      KeyCase{"AltLetter", event("KeyF", "f", kAlt), kBrowsers},
                      KeyCase{"MetaWithALetter", event("KeyR", "r", kMeta), kBrowsers},
                      KeyCase{"PrintScreen", event("PrintScreen", "PrintScreen"), kBrowsers},
                      KeyCase{"UnknownKey", event("LaunchMail", "LaunchMail"), kBrowsers}),
    CaseName{});

}  // namespace
}  // namespace kestovan::web
