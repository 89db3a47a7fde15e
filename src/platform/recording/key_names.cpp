#include "platform/recording/key_names.h"

#include <array>
#include <charconv>
#include <limits>

#include "platform/ascii/ascii_text.h"
#include "platform/screen/keys.h"

namespace kestovan {

namespace {

struct NamedKey {
  std::string_view name;
  Key key;
};

// A key a name gives is written by the first name with its code: Backspace,
// Tab and Enter, say, before the Ctrl+letter that types the same character.
constexpr std::array kNamedKeys{
    NamedKey{"Esc", keys::kEsc},
    NamedKey{"Enter", keys::kEnter},
    NamedKey{"Backspace", keys::kBackspace},
    NamedKey{"Tab", keys::kTab},
    NamedKey{"Ins", keys::kIns},
    NamedKey{"Del", keys::kDel},
    NamedKey{"Home", keys::kHome},
    NamedKey{"End", keys::kEnd},
    NamedKey{"PgUp", keys::kPgUp},
    NamedKey{"PgDn", keys::kPgDn},
    NamedKey{"Up", keys::kUp},
    NamedKey{"Down", keys::kDown},
    NamedKey{"Left", keys::kLeft},
    NamedKey{"Right", keys::kRight},
    NamedKey{"Ctrl+Left", keys::kCtrlLeft},
    NamedKey{"Ctrl+Right", keys::kCtrlRight},
    NamedKey{"Ctrl+Home", keys::kCtrlHome},
    NamedKey{"Ctrl+End", keys::kCtrlEnd},
    NamedKey{"Ctrl+C", keys::kCtrlC},
    NamedKey{"Ctrl+U", keys::kCtrlU},
    NamedKey{"Ctrl+Enter", keys::kCtrlEnter},
    NamedKey{"Ctrl+Break", keys::kCtrlBreak},
    NamedKey{"Space", keys::kSpace},
};

struct FunctionKeyShiftName {
  std::string_view prefix;
  keys::FunctionKeyShift shift;
};

constexpr std::array kFunctionKeyShifts{
    FunctionKeyShiftName{"", keys::FunctionKeyShift::None},
    FunctionKeyShiftName{"Shift+", keys::FunctionKeyShift::Shift},
    FunctionKeyShiftName{"Ctrl+", keys::FunctionKeyShift::Ctrl},
    FunctionKeyShiftName{"Alt+", keys::FunctionKeyShift::Alt},
};

// Shift, Ctrl or Alt pressed on its own.
constexpr std::string_view kModifierName = "Modifier";
// Ctrl with a letter types the codes 1..26.
constexpr std::string_view kCtrlPrefix = "Ctrl+";
constexpr int kLetterCount = 26;
// Any other key by its code: an ordinary key's character, an extended key's
// scan code.
constexpr std::string_view kCharacterPrefix = "Char:";
constexpr std::string_view kScanCodePrefix = "Scan:";

// Whether the program can tell the two keys apart.
bool sameForTheProgram(Key a, Key b) {
  return a.character == b.character && (a.character != 0 || a.scanCode == b.scanCode);
}

// `word` without `prefix` (in any letter case), or nothing when it does not
// start with it.
std::optional<std::string_view> afterPrefix(std::string_view word, std::string_view prefix) {
  if (word.size() < prefix.size() || !equalsIgnoringCase(word.substr(0, prefix.size()), prefix)) return std::nullopt;
  return word.substr(prefix.size());
}

// A decimal number of one to three digits, from `smallest` to 255.
std::optional<std::uint8_t> codeNamed(std::string_view digits, std::uint32_t smallest) {
  if (digits.size() > 3) return std::nullopt;
  const std::optional<std::uint32_t> value =
      parseWholeNumber(digits, smallest, std::numeric_limits<std::uint8_t>::max());
  if (!value) return std::nullopt;
  return static_cast<std::uint8_t>(*value);
}

// F1..F12, alone or after Shift+, Ctrl+ or Alt+.
std::optional<Key> functionKeyNamed(std::string_view word) {
  for (const auto& [prefix, shift] : kFunctionKeyShifts) {
    const std::optional<std::string_view> rest = afterPrefix(word, prefix);
    if (!rest || rest->empty() || !equalsIgnoringCase(rest->substr(0, 1), "F")) continue;
    if (const std::optional<int> number = keys::functionKeyNumber(rest->substr(1))) {
      return keys::functionKey(*number, shift);
    }
  }
  return std::nullopt;
}

std::optional<Key> ctrlLetterNamed(std::string_view word) {
  const std::optional<std::string_view> letter = afterPrefix(word, kCtrlPrefix);
  if (!letter || letter->size() != 1) return std::nullopt;
  const char upper = static_cast<char>((*letter)[0] & ~0x20);
  if (upper < 'A' || upper > 'Z') return std::nullopt;
  return Key{static_cast<std::uint8_t>(upper - 'A' + 1), 0};
}

std::optional<Key> codedKeyNamed(std::string_view word) {
  if (const auto digits = afterPrefix(word, kCharacterPrefix)) {
    if (const auto character = codeNamed(*digits, 1)) return Key{*character, 0};
  }
  if (const auto digits = afterPrefix(word, kScanCodePrefix)) {
    if (const auto scanCode = codeNamed(*digits, 0)) return Key{0, *scanCode};
  }
  return std::nullopt;
}

std::optional<Key> keyNamed(std::string_view word) {
  if (word.size() == 1 && isPrintableAscii(word[0])) return keys::character(word[0]);
  if (const auto function = functionKeyNamed(word)) return function;
  for (const NamedKey& named : kNamedKeys) {
    if (equalsIgnoringCase(word, named.name)) return named.key;
  }
  if (const auto control = ctrlLetterNamed(word)) return control;
  return codedKeyNamed(word);
}

std::string extendedKeyToken(std::uint8_t scanCode) {
  for (const auto& [prefix, shift] : kFunctionKeyShifts) {
    for (int number = 1; number <= keys::kFunctionKeyCount; ++number) {
      if (keys::functionKey(number, shift).scanCode == scanCode)
        return std::string(prefix) + "F" + std::to_string(number);
    }
  }
  return std::string(kScanCodePrefix) + std::to_string(scanCode);
}

std::string characterToken(std::uint8_t character) {
  const auto c = static_cast<char>(character);
  // Outside a text, " opens one and # starts a comment.
  if (c == '"') return R"("\"")";
  if (c == '#') return "\"#\"";
  if (isPrintableAscii(c)) return std::string(1, c);
  if (character <= kLetterCount) return std::string(kCtrlPrefix) + static_cast<char>('A' + character - 1);
  return std::string(kCharacterPrefix) + std::to_string(character);
}

}  // namespace

std::optional<Input> inputNamed(std::string_view word) {
  if (equalsIgnoringCase(word, kModifierName)) return Input{InputKind::Modifier, {}};
  if (const auto key = keyNamed(word)) return Input{InputKind::Key, *key};
  return std::nullopt;
}

std::string inputToken(const Input& input) {
  if (input.kind == InputKind::Modifier) return std::string(kModifierName);
  for (const NamedKey& named : kNamedKeys) {
    if (sameForTheProgram(input.key, named.key)) return std::string(named.name);
  }
  if (input.key.character != 0) return characterToken(input.key.character);
  return extendedKeyToken(input.key.scanCode);
}

}  // namespace kestovan
