#include "platform/sdl/key_translation.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "platform/keys.h"

namespace kestovan::sdl {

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
  constexpr char32_t kReplacement = 0xFFFD;
  const auto lead = static_cast<unsigned char>(text.front());
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || length > text.size()) {
    text.remove_prefix(1);
    return kReplacement;
  }
  char32_t codePoint = length == 1 ? lead : lead & (0x7Fu >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto continuation = static_cast<unsigned char>(text[i]);
    if ((continuation & 0xC0) != 0x80) {
      text.remove_prefix(1);
      return kReplacement;
    }
    codePoint = codePoint << 6 | (continuation & 0x3Fu);
  }
  text.remove_prefix(length);
  return codePoint;
}

bool held(const SDL_Keysym& key, SDL_Keymod modifiers) { return (key.mod & modifiers) != 0; }

bool isModifier(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
      return true;
    default:
      return false;
  }
}

bool isEnter(SDL_Scancode scancode) { return scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER; }

std::optional<Key> functionKey(const SDL_Keysym& key) {
  using keys::FunctionKeyShift;
  if (key.scancode < SDL_SCANCODE_F1 || key.scancode > SDL_SCANCODE_F12) return std::nullopt;
  const int number = key.scancode - SDL_SCANCODE_F1 + 1;
  const FunctionKeyShift shift = held(key, KMOD_ALT)     ? FunctionKeyShift::Alt
                                 : held(key, KMOD_CTRL)  ? FunctionKeyShift::Ctrl
                                 : held(key, KMOD_SHIFT) ? FunctionKeyShift::Shift
                                                         : FunctionKeyShift::None;
  return keys::functionKey(number, shift);
}

struct NamedKey {
  SDL_Scancode scancode;
  Key plain;
  std::optional<Key> withCtrl;
};

constexpr std::array kNamedKeys{
    NamedKey{SDL_SCANCODE_RETURN, keys::kEnter, keys::kCtrlEnter},
    NamedKey{SDL_SCANCODE_KP_ENTER, keys::kEnter, keys::kCtrlEnter},
    NamedKey{SDL_SCANCODE_ESCAPE, keys::kEsc, std::nullopt},
    NamedKey{SDL_SCANCODE_BACKSPACE, keys::kBackspace, Key{127, 14}},
    NamedKey{SDL_SCANCODE_TAB, keys::kTab, std::nullopt},
    NamedKey{SDL_SCANCODE_HOME, keys::kHome, keys::kCtrlHome},
    NamedKey{SDL_SCANCODE_UP, keys::kUp, std::nullopt},
    NamedKey{SDL_SCANCODE_PAGEUP, keys::kPgUp, Key{0, 132}},
    NamedKey{SDL_SCANCODE_LEFT, keys::kLeft, keys::kCtrlLeft},
    NamedKey{SDL_SCANCODE_RIGHT, keys::kRight, keys::kCtrlRight},
    NamedKey{SDL_SCANCODE_END, keys::kEnd, keys::kCtrlEnd},
    NamedKey{SDL_SCANCODE_DOWN, keys::kDown, std::nullopt},
    NamedKey{SDL_SCANCODE_PAGEDOWN, keys::kPgDn, Key{0, 118}},
    NamedKey{SDL_SCANCODE_INSERT, keys::kIns, std::nullopt},
    NamedKey{SDL_SCANCODE_DELETE, keys::kDel, std::nullopt},
};

// The keypad's keys that double as cursor keys, and their grey twins.
constexpr std::array<std::pair<SDL_Scancode, SDL_Scancode>, 10> kKeypadTwins{{
    {SDL_SCANCODE_KP_7, SDL_SCANCODE_HOME},
    {SDL_SCANCODE_KP_8, SDL_SCANCODE_UP},
    {SDL_SCANCODE_KP_9, SDL_SCANCODE_PAGEUP},
    {SDL_SCANCODE_KP_4, SDL_SCANCODE_LEFT},
    {SDL_SCANCODE_KP_6, SDL_SCANCODE_RIGHT},
    {SDL_SCANCODE_KP_1, SDL_SCANCODE_END},
    {SDL_SCANCODE_KP_2, SDL_SCANCODE_DOWN},
    {SDL_SCANCODE_KP_3, SDL_SCANCODE_PAGEDOWN},
    {SDL_SCANCODE_KP_0, SDL_SCANCODE_INSERT},
    {SDL_SCANCODE_KP_PERIOD, SDL_SCANCODE_DELETE},
}};

// A keypad key is a cursor key while Num Lock is off and Shift is up;
// otherwise it types its digit through the text events.
SDL_Scancode greyTwin(const SDL_Keysym& key) {
  const auto twin = std::find_if(kKeypadTwins.begin(), kKeypadTwins.end(),
                                 [&](const auto& pair) { return pair.first == key.scancode; });
  if (twin == kKeypadTwins.end()) return key.scancode;
  return held(key, static_cast<SDL_Keymod>(KMOD_NUM | KMOD_SHIFT)) ? SDL_SCANCODE_UNKNOWN : twin->second;
}

std::optional<Key> namedKey(const SDL_Keysym& key) {
  const SDL_Scancode scancode = greyTwin(key);
  const auto named = std::find_if(kNamedKeys.begin(), kNamedKeys.end(),
                                  [&](const NamedKey& entry) { return entry.scancode == scancode; });
  if (named == kNamedKeys.end()) return std::nullopt;
  return held(key, KMOD_CTRL) ? named->withCtrl : named->plain;
}

// The PC's scan code of a letter key by its place on the keyboard.
std::uint8_t letterScanCode(SDL_Scancode scancode) {
  constexpr std::array<std::pair<std::string_view, int>, 3> kRows{
      {{"QWERTYUIOP", 16}, {"ASDFGHJKL", 30}, {"ZXCVBNM", 44}}};
  if (scancode < SDL_SCANCODE_A || scancode > SDL_SCANCODE_Z) return 0;
  const char letter = static_cast<char>('A' + (scancode - SDL_SCANCODE_A));
  for (const auto& [letters, first] : kRows) {
    if (const auto at = letters.find(letter); at != std::string_view::npos) {
      return static_cast<std::uint8_t>(first + static_cast<int>(at));
    }
  }
  return 0;
}

// Ctrl with a letter of the layout types control codes 1..26.
std::optional<Key> ctrlLetter(const SDL_Keysym& key) {
  if (!held(key, KMOD_CTRL) || held(key, KMOD_ALT) || key.sym < SDLK_a || key.sym > SDLK_z) return std::nullopt;
  return Key{static_cast<std::uint8_t>(key.sym - SDLK_a + 1), letterScanCode(key.scancode)};
}

// The left Alt with a letter or a key of the digit row gives the scan code
// alone (the right Alt is left to layouts that use it to type characters).
std::optional<Key> altCombination(const SDL_Keysym& key) {
  if (!held(key, KMOD_LALT) || held(key, KMOD_CTRL)) return std::nullopt;
  if (const std::uint8_t scanCode = letterScanCode(key.scancode); scanCode != 0) return Key{0, scanCode};
  constexpr int kAltOne = 120;  // Alt+1 .. Alt+0, Alt+-, Alt+= are 120..131
  if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_0) {
    return Key{0, static_cast<std::uint8_t>(kAltOne + key.scancode - SDL_SCANCODE_1)};
  }
  if (key.scancode == SDL_SCANCODE_MINUS) return Key{0, kAltOne + 10};
  if (key.scancode == SDL_SCANCODE_EQUALS) return Key{0, kAltOne + 11};
  return std::nullopt;
}

KeyMeaning keystroke(Key key) { return Input{InputKind::Key, key}; }

}  // namespace

std::optional<std::uint8_t> codePage437(char32_t character) {
  constexpr char32_t kFirstPrintable = 0x20;
  constexpr char32_t kLastAscii = 0x7E;
  if (character >= kFirstPrintable && character <= kLastAscii) return static_cast<std::uint8_t>(character);
  if (character == kHouse) return kDeleteCode;
  const auto* const at = std::find(kUpperHalf.begin(), kUpperHalf.end(), character);
  if (at == kUpperHalf.end()) return std::nullopt;
  return static_cast<std::uint8_t>(128 + (at - kUpperHalf.begin()));
}

KeyMeaning KeyTranslator::keyDown(const SDL_Keysym& key, bool repeated) {
  dropNextText_ = false;
  if (isModifier(key.scancode)) {
    if (repeated) return std::monostate{};
    return Input{InputKind::Modifier, {}};
  }
  if (isEnter(key.scancode) && held(key, KMOD_ALT)) {
    if (repeated) return std::monostate{};
    return WindowCommand::ToggleFullScreen;
  }
  if (key.scancode == SDL_SCANCODE_PRINTSCREEN) {
    if (repeated) return std::monostate{};
    return WindowCommand::SaveScreenshot;
  }
  if (key.scancode == SDL_SCANCODE_PAUSE) {
    if (held(key, KMOD_CTRL)) return keystroke(keys::kCtrlBreak);
    return std::monostate{};
  }
  if (const auto function = functionKey(key)) return keystroke(*function);
  if (const auto named = namedKey(key)) return keystroke(*named);
  if (const auto control = ctrlLetter(key)) return keystroke(*control);
  if (const auto alt = altCombination(key)) {
    dropNextText_ = true;
    return keystroke(*alt);
  }
  return std::monostate{};
}

std::vector<Key> KeyTranslator::text(std::string_view utf8) {
  std::vector<Key> typed;
  if (std::exchange(dropNextText_, false)) return typed;
  while (!utf8.empty()) {
    if (const auto code = codePage437(takeCodePoint(utf8))) typed.push_back(keys::character(static_cast<char>(*code)));
  }
  return typed;
}

}  // namespace kestovan::sdl
