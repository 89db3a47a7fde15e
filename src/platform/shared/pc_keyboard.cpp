/*
 * Translates the PC keyboard's input in two separate ways: meaningOf turns a key press with its
 * held modifiers into a keystroke, a modifier input or a window command, and typedKeys turns UTF-8
 * text into keystrokes by way of code page 437. A press that meaningOf has no meaning for, such as
 * a plain letter, gives std::monostate, and its character is left to the text. Nothing is kept
 * between calls, so the result depends on the arguments alone.
 */
#include "platform/shared/pc_keyboard.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/screen/keys.h"

namespace kestovan {

namespace {

// Code page 437's codes 128..255 in Unicode.
constexpr std::array<char16_t, 128> kUpperHalf{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
constexpr char32_t kHouse = 0x2302;  // code 127's picture
constexpr std::uint8_t kDeleteCode = 127;

// One code point from the front of `text`, which it leaves behind; a broken
// sequence gives U+FFFD for its first byte.
char32_t takeCodePoint(std::string_view& text) {
  // The text must not be empty. Each path removes at least one byte, which is what lets the loop
  // in typedKeys end.
  constexpr char32_t kReplacement = 0xFFFD;
  const auto lead = static_cast<unsigned char>(text.front());
  // The lead byte tells the length of the sequence; 0 marks a continuation byte (0x80..0xBF) that
  // stands where a lead should be.
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || length > text.size()) {
    text.remove_prefix(1);
    return kReplacement;
  }
  // The shift leaves the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
  // For C3 A9 the lead gives 3, and the loop makes 3 << 6 | 0x29 = 0xE9.
  char32_t codePoint = length == 1 ? lead : lead & (0x7Fu >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto continuation = static_cast<unsigned char>(text[i]);
    if ((continuation & 0xC0) != 0x80) {
      // Only the lead is dropped, so the byte that broke the sequence is read again as a possible
      // start of its own character.
      text.remove_prefix(1);
      return kReplacement;
    }
    codePoint = codePoint << 6 | (continuation & 0x3Fu);
  }
  text.remove_prefix(length);
  return codePoint;
}

bool isModifier(KeyPlace place) {
  return place == KeyPlace::Shift || place == KeyPlace::Ctrl || place == KeyPlace::LeftAlt ||
         place == KeyPlace::RightAlt;
}

bool eitherAlt(const HeldModifiers& held) { return held.leftAlt || held.rightAlt; }

bool isEnter(KeyPlace place) { return place == KeyPlace::Enter || place == KeyPlace::KeypadEnter; }

std::optional<Key> functionKey(const KeyPress& press) {
  using keys::FunctionKeyShift;
  // For a function key the label is its number, counted from 1.
  if (press.place != KeyPlace::Function || press.label < 1 || press.label > keys::kFunctionKeyCount) {
    return std::nullopt;
  }
  // One shift state is chosen when several modifiers are held: Alt goes before Ctrl, and Ctrl
  // before Shift.
  const FunctionKeyShift shift = eitherAlt(press.held) ? FunctionKeyShift::Alt
                                 : press.held.ctrl     ? FunctionKeyShift::Ctrl
                                 : press.held.shift    ? FunctionKeyShift::Shift
                                                       : FunctionKeyShift::None;
  return keys::functionKey(press.label, shift);
}

// What a key types without and with Ctrl; an empty withCtrl means that the combination types
// nothing.
struct NamedKey {
  KeyPlace place;
  Key plain;
  std::optional<Key> withCtrl;
};

constexpr std::array kNamedKeys{
    NamedKey{KeyPlace::Enter, keys::kEnter, keys::kCtrlEnter},
    NamedKey{KeyPlace::KeypadEnter, keys::kEnter, keys::kCtrlEnter},
    NamedKey{KeyPlace::Esc, keys::kEsc, std::nullopt},
    NamedKey{KeyPlace::Backspace, keys::kBackspace, Key{127, 14}},
    NamedKey{KeyPlace::Tab, keys::kTab, std::nullopt},
    NamedKey{KeyPlace::Home, keys::kHome, keys::kCtrlHome},
    NamedKey{KeyPlace::Up, keys::kUp, std::nullopt},
    NamedKey{KeyPlace::PgUp, keys::kPgUp, Key{0, 132}},
    NamedKey{KeyPlace::Left, keys::kLeft, keys::kCtrlLeft},
    NamedKey{KeyPlace::Right, keys::kRight, keys::kCtrlRight},
    NamedKey{KeyPlace::End, keys::kEnd, keys::kCtrlEnd},
    NamedKey{KeyPlace::Down, keys::kDown, std::nullopt},
    NamedKey{KeyPlace::PgDn, keys::kPgDn, Key{0, 118}},
    NamedKey{KeyPlace::Ins, keys::kIns, std::nullopt},
    NamedKey{KeyPlace::Del, keys::kDel, std::nullopt},
};

// The keypad's keys that double as cursor keys, and their grey twins.
constexpr std::array<std::pair<KeyPlace, KeyPlace>, 10> kKeypadTwins{{
    {KeyPlace::Keypad7, KeyPlace::Home},
    {KeyPlace::Keypad8, KeyPlace::Up},
    {KeyPlace::Keypad9, KeyPlace::PgUp},
    {KeyPlace::Keypad4, KeyPlace::Left},
    {KeyPlace::Keypad6, KeyPlace::Right},
    {KeyPlace::Keypad1, KeyPlace::End},
    {KeyPlace::Keypad2, KeyPlace::Down},
    {KeyPlace::Keypad3, KeyPlace::PgDn},
    {KeyPlace::Keypad0, KeyPlace::Ins},
    {KeyPlace::KeypadPeriod, KeyPlace::Del},
}};

// A keypad key is a cursor key while Num Lock is off and Shift is up;
// otherwise it types its digit as text.
KeyPlace greyTwin(const KeyPress& press) {
  const auto twin = std::find_if(kKeypadTwins.begin(), kKeypadTwins.end(),
                                 [&](const auto& pair) { return pair.first == press.place; });
  // Keys outside the keypad table keep their own place, so namedKey can pass every press through
  // here.
  if (twin == kKeypadTwins.end()) return press.place;
  // Other has no entry in kNamedKeys, so the lookup in namedKey then fails and the digit is left
  // to the text.
  return press.held.numLock || press.held.shift ? KeyPlace::Other : twin->second;
}

std::optional<Key> namedKey(const KeyPress& press) {
  const KeyPlace place = greyTwin(press);
  const auto named =
      std::find_if(kNamedKeys.begin(), kNamedKeys.end(), [&](const NamedKey& entry) { return entry.place == place; });
  if (named == kNamedKeys.end()) return std::nullopt;
  // Apart from the keypad's Shift rule, Shift and Alt make no difference here: Shift+Tab gives the
  // plain Tab.
  return press.held.ctrl ? named->withCtrl : named->plain;
}

// The PC's scan code of a letter key by its place on the keyboard.
std::uint8_t letterScanCode(const KeyPress& press) {
  constexpr std::array<std::pair<std::string_view, int>, 3> kRows{
      {{"QWERTYUIOP", 16}, {"ASDFGHJKL", 30}, {"ZXCVBNM", 44}}};
  if (press.place != KeyPlace::Letter) return 0;
  for (const auto& [letters, first] : kRows) {
    // The codes run on along a row, so the position is added to the row's first code: S is at 1 in
    // the second row, 30 + 1 = 31.
    if (const auto at = letters.find(static_cast<char>(press.label)); at != std::string_view::npos) {
      return static_cast<std::uint8_t>(first + static_cast<int>(at));
    }
  }
  // 0 stands for "not a letter key", which altCombination tests for.
  return 0;
}

// Ctrl with a letter of the layout types control codes 1..26.
std::optional<Key> ctrlLetter(const KeyPress& press) {
  const char letter = press.layoutLetter;
  if (!press.held.ctrl || eitherAlt(press.held) || letter < 'a' || letter > 'z') return std::nullopt;
  // The character code follows the layout, the scan code the key's place. Ctrl+C on a QWERTY
  // layout gives 3 and 46; where the layout has its "a" on the Q key, Ctrl with it gives 1 and 16.
  return Key{static_cast<std::uint8_t>(letter - 'a' + 1), letterScanCode(press)};
}

// The left Alt with a letter or a key of the digit row gives the scan code
// alone (the right Alt is left to layouts that use it to type characters).
std::optional<Key> altCombination(const KeyPress& press) {
  // Ctrl must be up, so this and ctrlLetter never both match one press.
  if (!press.held.leftAlt || press.held.ctrl) return std::nullopt;
  if (const std::uint8_t scanCode = letterScanCode(press); scanCode != 0) return Key{0, scanCode};
  constexpr int kAltOne = 120;  // Alt+1 .. Alt+0, Alt+-, Alt+= are 120..131
  if (press.place == KeyPlace::Digit && press.label >= '0' && press.label <= '9') {
    // 0 lies to the right of 9 on the digit row and so counts as the tenth key: Alt+3 gives 120 +
    // 2 = 122, Alt+0 gives 120 + 9 = 129.
    const int fromOne = press.label == '0' ? 9 : press.label - '1';
    return Key{0, static_cast<std::uint8_t>(kAltOne + fromOne)};
  }
  if (press.place == KeyPlace::Minus) return Key{0, kAltOne + 10};
  if (press.place == KeyPlace::Equals) return Key{0, kAltOne + 11};
  return std::nullopt;
}

KeyMeaning keystroke(Key key) { return Input{InputKind::Key, key}; }

}  // namespace

// The order of the tests matters: Alt+Enter has to be caught before namedKey, which ignores Alt
// and would type an Enter.
KeyMeaning meaningOf(const KeyPress& press) {
  if (isModifier(press.place)) {
    // A modifier counts once per press; its repeats while held mean nothing.
    if (press.repeated) return std::monostate{};
    return Input{InputKind::Modifier, {}};
  }
  if (isEnter(press.place) && eitherAlt(press.held)) {
    // Without this a held Alt+Enter would switch full screen back and forth with every repeat.
    // Returning here also keeps the repeats from reaching namedKey as Enters.
    if (press.repeated) return std::monostate{};
    return WindowCommand::ToggleFullScreen;
  }
  if (press.place == KeyPlace::PrintScreen) {
    if (press.repeated) return std::monostate{};
    return WindowCommand::SaveScreenshot;
  }
  // Pause has a meaning only with Ctrl, as Ctrl+Break.
  if (press.place == KeyPlace::Pause) {
    if (press.held.ctrl) return keystroke(keys::kCtrlBreak);
    return std::monostate{};
  }
  if (const auto function = functionKey(press)) return keystroke(*function);
  if (const auto named = namedKey(press)) return keystroke(*named);
  if (const auto control = ctrlLetter(press)) return keystroke(*control);
  if (const auto alt = altCombination(press)) return keystroke(*alt);
  return std::monostate{};
}

// Gives nothing for a character the code page lacks, and for control characters too, U+007F among
// them: code 127 is reached only through its picture.
std::optional<std::uint8_t> codePage437(char32_t character) {
  constexpr char32_t kFirstPrintable = 0x20;
  constexpr char32_t kLastAscii = 0x7E;
  if (character >= kFirstPrintable && character <= kLastAscii) return static_cast<std::uint8_t>(character);
  if (character == kHouse) return kDeleteCode;
  const auto* const at = std::find(kUpperHalf.begin(), kUpperHalf.end(), character);
  if (at == kUpperHalf.end()) return std::nullopt;
  // The table starts at code 128, so the index is added to that: U+00E9 stands at index 2 and
  // gives 130.
  return static_cast<std::uint8_t>(128 + (at - kUpperHalf.begin()));
}

std::vector<Key> typedKeys(std::string_view utf8) {
  std::vector<Key> typed;
  while (!utf8.empty()) {
    // Characters without a code are dropped and the rest keep their order. Broken UTF-8 goes the
    // same way, as U+FFFD is not in the table.
    if (const auto code = codePage437(takeCodePoint(utf8))) typed.push_back(keys::character(static_cast<char>(*code)));
  }
  return typed;
}

}  // namespace kestovan
