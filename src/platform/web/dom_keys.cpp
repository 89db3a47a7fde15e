/*
 * Decides what a browser's keydown means and whether the page or the browser gets it. pageKeyDown
 * turns the event into a KeyPress, asks meaningOf for a keystroke or command, and falls back to
 * the character in the event's key when there is none. Keystrokes from meaningOf must also pass
 * gameUses; those that fail go back to the browser with an empty meaning. Nothing is remembered
 * between events.
 */
#include "platform/web/dom_keys.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platform/screen/keys.h"

namespace kestovan::web {

namespace {

// Letters, digits and function keys are not listed, since placeOf recognises them by the form of
// their code. Left and right Shift share a place, as do both Ctrl keys, but the two Alts differ
// because the right one is AltGr.
constexpr std::array<std::pair<std::string_view, KeyPlace>, 35> kPlaces{{
    {"ShiftLeft", KeyPlace::Shift},
    {"ShiftRight", KeyPlace::Shift},
    {"ControlLeft", KeyPlace::Ctrl},
    {"ControlRight", KeyPlace::Ctrl},
    {"AltLeft", KeyPlace::LeftAlt},
    {"AltRight", KeyPlace::RightAlt},
    {"Enter", KeyPlace::Enter},
    {"NumpadEnter", KeyPlace::KeypadEnter},
    {"Escape", KeyPlace::Esc},
    {"Backspace", KeyPlace::Backspace},
    {"Tab", KeyPlace::Tab},
    {"Home", KeyPlace::Home},
    {"ArrowUp", KeyPlace::Up},
    {"PageUp", KeyPlace::PgUp},
    {"ArrowLeft", KeyPlace::Left},
    {"ArrowRight", KeyPlace::Right},
    {"End", KeyPlace::End},
    {"ArrowDown", KeyPlace::Down},
    {"PageDown", KeyPlace::PgDn},
    {"Insert", KeyPlace::Ins},
    {"Delete", KeyPlace::Del},
    {"Numpad7", KeyPlace::Keypad7},
    {"Numpad8", KeyPlace::Keypad8},
    {"Numpad9", KeyPlace::Keypad9},
    {"Numpad4", KeyPlace::Keypad4},
    {"Numpad6", KeyPlace::Keypad6},
    {"Numpad1", KeyPlace::Keypad1},
    {"Numpad2", KeyPlace::Keypad2},
    {"Numpad3", KeyPlace::Keypad3},
    {"Numpad0", KeyPlace::Keypad0},
    {"NumpadDecimal", KeyPlace::KeypadPeriod},
    {"Minus", KeyPlace::Minus},
    {"Equal", KeyPlace::Equals},
    {"PrintScreen", KeyPlace::PrintScreen},
    {"Pause", KeyPlace::Pause},
}};

bool isUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }

// "F1".."F12": the key's number.
std::optional<int> functionNumber(std::string_view code) {
  if (!code.starts_with('F')) return std::nullopt;
  return keys::functionKeyNumber(code.substr(1));
}

// The place of the key and its label, from the event's code.
void placeOf(std::string_view code, KeyPress& press) {
  constexpr std::string_view kLetter = "Key";
  constexpr std::string_view kDigit = "Digit";
  // The exact length rejects longer codes that merely begin with "Key". "KeyQ" has 3 + 1
  // characters and gets the label 'Q', whatever the layout types there.
  if (code.size() == kLetter.size() + 1 && code.starts_with(kLetter) && isUpperLetter(code.back())) {
    press.place = KeyPlace::Letter;
    press.label = static_cast<unsigned char>(code.back());
  } else if (code.size() == kDigit.size() + 1 && code.starts_with(kDigit) && isAsciiDigit(code.back())) {
    press.place = KeyPlace::Digit;
    press.label = static_cast<unsigned char>(code.back());
  } else if (const std::optional<int> number = functionNumber(code)) {
    press.place = KeyPlace::Function;
    press.label = *number;
  } else {
    const auto* const place =
        std::find_if(kPlaces.begin(), kPlaces.end(), [&](const auto& entry) { return entry.first == code; });
    // An unknown code leaves the place at KeyPlace::Other, the default.
    if (place != kPlaces.end()) press.place = place->second;
  }
}

// AltGr is the right Alt; where the system reports it as Ctrl and Alt
// together, neither of them is held.
KeyPress pressOf(const DomKeyEvent& event) {
  KeyPress press;
  placeOf(event.code, press);
  press.repeated = event.repeat;
  // AltGr reported with ctrlKey and altKey set leaves only rightAlt held here. Otherwise
  // typedCharacter would refuse the character as a Ctrl or Alt combination.
  press.held = {event.shiftKey, event.ctrlKey && !event.altGraph, event.altKey && !event.altGraph, event.altGraph,
                event.numLock};
  // One byte means one ASCII character; names such as "Enter" and letters such as "é" (two bytes)
  // leave layoutLetter at 0. With Shift or Caps Lock the key is 'Q', which is folded to 'q'.
  if (event.key.size() == 1) {
    const char letter = event.key[0];
    if (letter >= 'a' && letter <= 'z') press.layoutLetter = letter;
    if (isUpperLetter(letter)) press.layoutLetter = static_cast<char>(letter - 'A' + 'a');
  }
  return press;
}

// Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx): "é" is C3 A9, of which
// only C3 counts, so the result is 1.
std::size_t codePoints(std::string_view utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The character that the event's key types, if it types one: a key's name
// ("Enter", "Dead", "Unidentified") is more than one character.
std::optional<Key> typedCharacter(const DomKeyEvent& event, const KeyPress& press) {
  // rightAlt is not refused, because AltGr is how some layouts type characters.
  if (press.held.ctrl || press.held.leftAlt || codePoints(event.key) != 1) return std::nullopt;
  const std::vector<Key> typed = typedKeys(event.key);
  // A character without a code page 437 code types nothing, and its key stays with the browser.
  if (typed.empty()) return std::nullopt;
  return typed.front();
}

// The keys the game and its number entry act on.
bool gameUses(Key key) {
  constexpr std::array kExtendedKeys{
      keys::kF1,       keys::kCtrlBreak, keys::kHome,    keys::kUp,       keys::kPgUp, keys::kLeft,
      keys::kRight,    keys::kEnd,       keys::kDown,    keys::kPgDn,     keys::kIns,  keys::kDel,
      keys::kCtrlLeft, keys::kCtrlRight, keys::kCtrlEnd, keys::kCtrlHome,
  };
  // Control characters by their code alone: Ctrl with a letter follows the
  // layout, and so does the scan code that comes with it.
  constexpr std::array kControlCharacters{keys::kEnter, keys::kCtrlEnter, keys::kEsc,  keys::kBackspace,
                                          keys::kTab,   keys::kCtrlC,     keys::kCtrlU};
  // With character 0 the scan code alone tells these keys apart, so the whole key is compared.
  if (key.character == 0) return std::find(kExtendedKeys.begin(), kExtendedKeys.end(), key) != kExtendedKeys.end();
  if (key.character >= ' ') return true;  // typed characters, and Ctrl+Backspace's 127
  return std::any_of(kControlCharacters.begin(), kControlCharacters.end(),
                     [&](Key control) { return control.character == key.character; });
}

}  // namespace

PageKeyDown pageKeyDown(const DomKeyEvent& event) {
  // Tested before any translation, so a Meta combination cannot be taken for the plain key.
  if (event.metaKey) return {};
  const KeyPress press = pressOf(event);
  const KeyMeaning meaning = meaningOf(press);
  if (const auto* command = std::get_if<WindowCommand>(&meaning)) {
    if (*command == WindowCommand::ToggleFullScreen) return {meaning, KeyOwner::Page};
    // A command other than full screen is dropped here: the empty result has no meaning and
    // belongs to the browser.
    return {};
  }
  if (const auto* input = std::get_if<Input>(&meaning)) {
    // The meaning is passed on although the browser owns the key: WebDevice::keyDown queues input
    // by its meaning, not by its owner.
    if (input->kind == InputKind::Modifier) return {meaning, KeyOwner::Browser};
    if (gameUses(input->key)) return {meaning, KeyOwner::Page};
    return {};
  }
  if (const auto typed = typedCharacter(event, press)) return {Input{InputKind::Key, *typed}, KeyOwner::Page};
  return {};
}

}  // namespace kestovan::web
