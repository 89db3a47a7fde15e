/*
 * Translates SDL key and text events into keystrokes. A key event is first reduced to a KeyPress,
 * which holds the key's place, its label, the layout's letter and the modifiers, and the shared
 * keyboard code then gives its meaning. One flag links the two event kinds: keyDown sets it when
 * an Alt combination was already a keystroke, and the text call that follows uses it up.
 */
#include "platform/sdl/key_translation.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kestovan::sdl {

namespace {

// The modifier masks for Shift and Ctrl cover both sides, so one matching bit is enough.
bool held(const SDL_Keysym& key, SDL_Keymod modifiers) { return (key.mod & modifiers) != 0; }

// Places outside the runs of letters, digits and function keys. Left and right Shift share a
// place, as do the Ctrl keys, while the two Alts and the two Enters stay apart.
constexpr std::array<std::pair<SDL_Scancode, KeyPlace>, 35> kPlaces{{
    {SDL_SCANCODE_LSHIFT, KeyPlace::Shift},
    {SDL_SCANCODE_RSHIFT, KeyPlace::Shift},
    {SDL_SCANCODE_LCTRL, KeyPlace::Ctrl},
    {SDL_SCANCODE_RCTRL, KeyPlace::Ctrl},
    {SDL_SCANCODE_LALT, KeyPlace::LeftAlt},
    {SDL_SCANCODE_RALT, KeyPlace::RightAlt},
    {SDL_SCANCODE_RETURN, KeyPlace::Enter},
    {SDL_SCANCODE_KP_ENTER, KeyPlace::KeypadEnter},
    {SDL_SCANCODE_ESCAPE, KeyPlace::Esc},
    {SDL_SCANCODE_BACKSPACE, KeyPlace::Backspace},
    {SDL_SCANCODE_TAB, KeyPlace::Tab},
    {SDL_SCANCODE_HOME, KeyPlace::Home},
    {SDL_SCANCODE_UP, KeyPlace::Up},
    {SDL_SCANCODE_PAGEUP, KeyPlace::PgUp},
    {SDL_SCANCODE_LEFT, KeyPlace::Left},
    {SDL_SCANCODE_RIGHT, KeyPlace::Right},
    {SDL_SCANCODE_END, KeyPlace::End},
    {SDL_SCANCODE_DOWN, KeyPlace::Down},
    {SDL_SCANCODE_PAGEDOWN, KeyPlace::PgDn},
    {SDL_SCANCODE_INSERT, KeyPlace::Ins},
    {SDL_SCANCODE_DELETE, KeyPlace::Del},
    {SDL_SCANCODE_KP_7, KeyPlace::Keypad7},
    {SDL_SCANCODE_KP_8, KeyPlace::Keypad8},
    {SDL_SCANCODE_KP_9, KeyPlace::Keypad9},
    {SDL_SCANCODE_KP_4, KeyPlace::Keypad4},
    {SDL_SCANCODE_KP_6, KeyPlace::Keypad6},
    {SDL_SCANCODE_KP_1, KeyPlace::Keypad1},
    {SDL_SCANCODE_KP_2, KeyPlace::Keypad2},
    {SDL_SCANCODE_KP_3, KeyPlace::Keypad3},
    {SDL_SCANCODE_KP_0, KeyPlace::Keypad0},
    {SDL_SCANCODE_KP_PERIOD, KeyPlace::KeypadPeriod},
    {SDL_SCANCODE_MINUS, KeyPlace::Minus},
    {SDL_SCANCODE_EQUALS, KeyPlace::Equals},
    {SDL_SCANCODE_PRINTSCREEN, KeyPlace::PrintScreen},
    {SDL_SCANCODE_PAUSE, KeyPlace::Pause},
}};

// SDL's scan codes name the place of a key; its key codes what the layout
// gives it.
KeyPress pressOf(const SDL_Keysym& key, bool repeated) {
  KeyPress press;
  press.repeated = repeated;
  press.held = {held(key, KMOD_SHIFT), held(key, KMOD_CTRL), held(key, KMOD_LALT), held(key, KMOD_RALT),
                held(key, KMOD_NUM)};
  // This letter follows the layout, the label below the position: on a French keyboard the key at
  // the Q position gives 'a' here and the label 'Q'.
  if (key.sym >= SDLK_a && key.sym <= SDLK_z) press.layoutLetter = static_cast<char>(key.sym);
  if (key.scancode >= SDL_SCANCODE_F1 && key.scancode <= SDL_SCANCODE_F12) {
    press.place = KeyPlace::Function;
    // Function keys are numbered from 1, so F5 is four codes after F1 and gets 5.
    press.label = key.scancode - SDL_SCANCODE_F1 + 1;
  } else if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z) {
    press.place = KeyPlace::Letter;
    press.label = 'A' + (key.scancode - SDL_SCANCODE_A);
  } else if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_0) {
    press.place = KeyPlace::Digit;
    // SDL places 0 after 9 in its scan codes, so 0 needs its own case; 7 is six codes after 1 and
    // gives '7'.
    press.label = key.scancode == SDL_SCANCODE_0 ? '0' : '1' + (key.scancode - SDL_SCANCODE_1);
  } else {
    const auto* const place =
        std::find_if(kPlaces.begin(), kPlaces.end(), [&](const auto& entry) { return entry.first == key.scancode; });
    // A key missing from the table keeps the default place.
    if (place != kPlaces.end()) press.place = place->second;
  }
  return press;
}

}  // namespace

KeyMeaning KeyTranslator::keyDown(const SDL_Keysym& key, bool repeated) {
  const KeyPress press = pressOf(key, repeated);
  const KeyMeaning meaning = meaningOf(press);
  // The left Alt with a key that types (a letter, a digit) made a keystroke
  // of its own; SDL still sends the text the key types.
  const auto* input = std::get_if<Input>(&meaning);
  // Set anew by each key press, so a flag whose text never came does not outlive the next key.
  // With Ctrl held as well, the text is let through.
  dropNextText_ = input != nullptr && input->kind == InputKind::Key && press.held.leftAlt && !press.held.ctrl &&
                  (press.place == KeyPlace::Letter || press.place == KeyPlace::Digit ||
                   press.place == KeyPlace::Minus || press.place == KeyPlace::Equals);
  return meaning;
}

std::vector<Key> KeyTranslator::text(std::string_view utf8) {
  // Reading and clearing in one step means that only one text event is dropped.
  if (std::exchange(dropNextText_, false)) return {};
  return typedKeys(utf8);
}

}  // namespace kestovan::sdl
