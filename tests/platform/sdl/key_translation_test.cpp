/*
 * Feeds SDL key presses and typed text to a KeyTranslator and checks what comes out: a PC
 * keystroke, a modifier, a command for the window, or nothing. Small helpers build the SDL_Keysym,
 * compare two meanings and describe them when they differ. The table gives one key press to a
 * fresh translator per case. The tests at the end make several calls on one translator, because an
 * Alt combination leaves state behind that decides what happens to the text after it.
 */
#include "platform/sdl/key_translation.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/screen/keys.h"
#include "support/case_name.h"

namespace kestovan::sdl {
namespace {

using testing::CaseName;

// Without a sym the keycode is the scancode with SDL's mask bit set. Letters and digits pass their
// own, since their keycodes are characters that depend on the keyboard layout.
SDL_Keysym keysym(SDL_Scancode scancode, SDL_Keycode sym = SDLK_UNKNOWN, int modifiers = KMOD_NONE) {
  SDL_Keysym key{};
  key.scancode = scancode;
  key.sym = sym == SDLK_UNKNOWN ? SDL_SCANCODE_TO_KEYCODE(scancode) : sym;
  key.mod = static_cast<Uint16>(modifiers);
  return key;
}

KeyMeaning keystroke(Key key) { return Input{InputKind::Key, key}; }
// The key is left empty, as same() does not look at it for a modifier.
const KeyMeaning kModifier = Input{InputKind::Modifier, {}};
const KeyMeaning kNothing = std::monostate{};

// Used for failure messages only. Both parts of a key are written as numbers, so Alt+F1 reads "key
// 0, 104" and control characters stay legible.
std::string describe(const KeyMeaning& meaning) {
  if (const auto* input = std::get_if<Input>(&meaning)) {
    if (input->kind == InputKind::Modifier) return "a modifier";
    return "key " + std::to_string(input->key.character) + ", " + std::to_string(input->key.scanCode);
  }
  if (const auto* command = std::get_if<WindowCommand>(&meaning)) {
    return *command == WindowCommand::ToggleFullScreen ? "full screen" : "screenshot";
  }
  return "nothing";
}

bool same(const KeyMeaning& a, const KeyMeaning& b) {
  // This has to come first: the std::get calls below throw if b holds another alternative than a.
  if (a.index() != b.index()) return false;
  if (const auto* input = std::get_if<Input>(&a)) {
    const auto& other = std::get<Input>(b);
    // Two modifiers are equal whatever their keys hold; for keystrokes the character and the scan
    // code both count.
    return input->kind == other.kind && (input->kind == InputKind::Modifier || input->key == other.key);
  }
  if (const auto* command = std::get_if<WindowCommand>(&a)) return *command == std::get<WindowCommand>(b);
  // Meanings that get here hold neither an input nor a command, so there is nothing left to
  // compare.
  return true;
}

struct KeyCase {
  const char* name;
  SDL_Keysym key;
  // True for the presses that SDL repeats while a key is held down. Enter goes on giving
  // keystrokes then, but a held Shift or Alt+Enter gives nothing more.
  bool repeated;
  KeyMeaning expected;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyDownTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyDownTest, BecomesThePcKeystroke) {
  // A new translator for every case, so that an Alt combination in one row cannot affect another.
  KeyTranslator translator;
  const KeyMeaning meaning = translator.keyDown(GetParam().key, GetParam().repeated);
  EXPECT_TRUE(same(meaning, GetParam().expected))
      << "got " << describe(meaning) << ", wanted " << describe(GetParam().expected);
}

// A Key is a character and a scan code. Keys without a character have 0 there: F1 gives scan code
// 84 with Shift, 94 with Ctrl and 104 with Alt. Ctrl with a letter gives the letter's place in the
// alphabet, so Q is 17, but keeps the scan code of the physical key, 30. Printable keys give
// nothing here, as their characters arrive through text(). Right Alt leaves letters to text() too,
// yet with Enter it still switches to full screen. Keypad keys are digits with Num Lock or Shift,
// and cursor keys otherwise.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDownTest,
    ::testing::Values(
        KeyCase{"Enter", keysym(SDL_SCANCODE_RETURN), false, keystroke(keys::kEnter)},
        KeyCase{"KeypadEnter", keysym(SDL_SCANCODE_KP_ENTER), false, keystroke(keys::kEnter)},
        KeyCase{"CtrlEnter", keysym(SDL_SCANCODE_RETURN, SDLK_UNKNOWN, KMOD_LCTRL), false, keystroke(keys::kCtrlEnter)},
        KeyCase{"Esc", keysym(SDL_SCANCODE_ESCAPE), false, keystroke(keys::kEsc)},
        KeyCase{"Backspace", keysym(SDL_SCANCODE_BACKSPACE), false, keystroke(keys::kBackspace)},
        KeyCase{"Tab", keysym(SDL_SCANCODE_TAB), false, keystroke(keys::kTab)},
        KeyCase{"HeldEnterRepeats", keysym(SDL_SCANCODE_RETURN), true, keystroke(keys::kEnter)},
        KeyCase{"F1", keysym(SDL_SCANCODE_F1), false, keystroke(keys::kF1)},
        KeyCase{"F10", keysym(SDL_SCANCODE_F10), false, keystroke(keys::kF10)},
        KeyCase{"F11", keysym(SDL_SCANCODE_F11), false, keystroke(keys::kF11)},
        KeyCase{"F12", keysym(SDL_SCANCODE_F12), false, keystroke(keys::kF12)},
        KeyCase{"ShiftF1", keysym(SDL_SCANCODE_F1, SDLK_UNKNOWN, KMOD_LSHIFT), false, keystroke(Key{0, 84})},
        KeyCase{"CtrlF1", keysym(SDL_SCANCODE_F1, SDLK_UNKNOWN, KMOD_RCTRL), false, keystroke(Key{0, 94})},
        KeyCase{"AltF1", keysym(SDL_SCANCODE_F1, SDLK_UNKNOWN, KMOD_LALT), false, keystroke(Key{0, 104})},
        KeyCase{"AltF12", keysym(SDL_SCANCODE_F12, SDLK_UNKNOWN, KMOD_LALT), false, keystroke(Key{0, 140})},
        KeyCase{"Up", keysym(SDL_SCANCODE_UP), false, keystroke(keys::kUp)},
        KeyCase{"Down", keysym(SDL_SCANCODE_DOWN), false, keystroke(keys::kDown)},
        KeyCase{"Left", keysym(SDL_SCANCODE_LEFT), false, keystroke(keys::kLeft)},
        KeyCase{"Right", keysym(SDL_SCANCODE_RIGHT), false, keystroke(keys::kRight)},
        KeyCase{"Home", keysym(SDL_SCANCODE_HOME), false, keystroke(keys::kHome)},
        KeyCase{"End", keysym(SDL_SCANCODE_END), false, keystroke(keys::kEnd)},
        KeyCase{"PgUp", keysym(SDL_SCANCODE_PAGEUP), false, keystroke(keys::kPgUp)},
        KeyCase{"PgDn", keysym(SDL_SCANCODE_PAGEDOWN), false, keystroke(keys::kPgDn)},
        KeyCase{"Ins", keysym(SDL_SCANCODE_INSERT), false, keystroke(keys::kIns)},
        KeyCase{"Del", keysym(SDL_SCANCODE_DELETE), false, keystroke(keys::kDel)},
        KeyCase{"KeypadHomeWithoutNumLock", keysym(SDL_SCANCODE_KP_7), false, keystroke(keys::kHome)},
        KeyCase{"KeypadDelWithoutNumLock", keysym(SDL_SCANCODE_KP_PERIOD), false, keystroke(keys::kDel)},
        KeyCase{"KeypadDigitWithNumLockIsText", keysym(SDL_SCANCODE_KP_7, SDLK_UNKNOWN, KMOD_NUM), false, kNothing},
        KeyCase{"ShiftedKeypadDigitIsText", keysym(SDL_SCANCODE_KP_4, SDLK_UNKNOWN, KMOD_LSHIFT), false, kNothing},
        KeyCase{"CtrlLeft", keysym(SDL_SCANCODE_LEFT, SDLK_UNKNOWN, KMOD_LCTRL), false, keystroke(keys::kCtrlLeft)},
        KeyCase{"CtrlRight", keysym(SDL_SCANCODE_RIGHT, SDLK_UNKNOWN, KMOD_RCTRL), false, keystroke(keys::kCtrlRight)},
        KeyCase{"CtrlEnd", keysym(SDL_SCANCODE_END, SDLK_UNKNOWN, KMOD_LCTRL), false, keystroke(keys::kCtrlEnd)},
        KeyCase{"CtrlHome", keysym(SDL_SCANCODE_HOME, SDLK_UNKNOWN, KMOD_LCTRL), false, keystroke(keys::kCtrlHome)},
        KeyCase{"CtrlKeypadLeft", keysym(SDL_SCANCODE_KP_4, SDLK_UNKNOWN, KMOD_LCTRL), false,
                keystroke(keys::kCtrlLeft)},
        KeyCase{"CtrlU", keysym(SDL_SCANCODE_U, SDLK_u, KMOD_LCTRL), false, keystroke(keys::kCtrlU)},
        KeyCase{"CtrlC", keysym(SDL_SCANCODE_C, SDLK_c, KMOD_RCTRL), false, keystroke(keys::kCtrlC)},
        // On a French layout the key in the place of A types Q: Ctrl+Q.
        KeyCase{"CtrlFollowsTheLayout", keysym(SDL_SCANCODE_A, SDLK_q, KMOD_LCTRL), false, keystroke(Key{17, 30})},
        KeyCase{"CtrlBreak", keysym(SDL_SCANCODE_PAUSE, SDLK_UNKNOWN, KMOD_LCTRL), false, keystroke(keys::kCtrlBreak)},
        KeyCase{"PauseAlone", keysym(SDL_SCANCODE_PAUSE), false, kNothing},
        KeyCase{"AltLetter", keysym(SDL_SCANCODE_A, SDLK_a, KMOD_LALT), false, keystroke(Key{0, 30})},
        KeyCase{"AltDigit", keysym(SDL_SCANCODE_1, SDLK_1, KMOD_LALT), false, keystroke(Key{0, 120})},
        KeyCase{"AltGrTypesText", keysym(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT), false, kNothing},
        KeyCase{"PlainLetterIsText", keysym(SDL_SCANCODE_A, SDLK_a), false, kNothing},
        KeyCase{"Shift", keysym(SDL_SCANCODE_LSHIFT, SDLK_UNKNOWN, KMOD_LSHIFT), false, kModifier},
        KeyCase{"RightCtrl", keysym(SDL_SCANCODE_RCTRL, SDLK_UNKNOWN, KMOD_RCTRL), false, kModifier},
        KeyCase{"Alt", keysym(SDL_SCANCODE_LALT, SDLK_UNKNOWN, KMOD_LALT), false, kModifier},
        KeyCase{"AltGr", keysym(SDL_SCANCODE_RALT, SDLK_UNKNOWN, KMOD_RALT), false, kModifier},
        KeyCase{"HeldShiftOnlyOnce", keysym(SDL_SCANCODE_LSHIFT, SDLK_UNKNOWN, KMOD_LSHIFT), true, kNothing},
        KeyCase{"AltEnter", keysym(SDL_SCANCODE_RETURN, SDLK_UNKNOWN, KMOD_LALT), false,
                WindowCommand::ToggleFullScreen},
        KeyCase{"AltKeypadEnter", keysym(SDL_SCANCODE_KP_ENTER, SDLK_UNKNOWN, KMOD_RALT), false,
                WindowCommand::ToggleFullScreen},
        KeyCase{"HeldAltEnterTogglesOnce", keysym(SDL_SCANCODE_RETURN, SDLK_UNKNOWN, KMOD_LALT), true, kNothing},
        KeyCase{"PrintScreen", keysym(SDL_SCANCODE_PRINTSCREEN), false, WindowCommand::SaveScreenshot},
        KeyCase{"CapsLock", keysym(SDL_SCANCODE_CAPSLOCK), false, kNothing}),
    CaseName{});

TEST(AltCombinationTest, DropsTheTextItTyped) {
  KeyTranslator translator;
  // The returned keystroke does not matter here. What counts is that the translator now expects a
  // text that belongs to this combination.
  translator.keyDown(keysym(SDL_SCANCODE_X, SDLK_x, KMOD_LALT), false);
  EXPECT_TRUE(translator.text("x").empty());
  // The drop is used up by the first text, so the second one passes even though no key press came
  // between them.
  EXPECT_EQ(translator.text("y").size(), 1u) << "only the combination's own text goes";
}

TEST(AltCombinationTest, TextOfTheNextKeyStays) {
  KeyTranslator translator;
  translator.keyDown(keysym(SDL_SCANCODE_F, SDLK_f, KMOD_LALT), false);  // an Alt combination typing no text
  // No text followed Alt+F, so the drop is still waiting. The next key press has to clear it, or
  // the "g" typed by this key would be lost.
  translator.keyDown(keysym(SDL_SCANCODE_G, SDLK_g), false);
  EXPECT_EQ(translator.text("g").size(), 1u);
}

TEST(AltCombinationTest, FocusLossForgetsIt) {
  KeyTranslator translator;
  translator.keyDown(keysym(SDL_SCANCODE_X, SDLK_x, KMOD_LALT), false);
  // After the reset the same "x" that DropsTheTextItTyped sees dropped comes through. Otherwise a
  // combination begun before the window lost focus could swallow the first character typed
  // afterwards.
  translator.reset();
  EXPECT_EQ(translator.text("x").size(), 1u);
}

}  // namespace
}  // namespace kestovan::sdl
