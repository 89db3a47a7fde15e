/*
 * Checks the translation of typed UTF-8 text into keys that carry code page 437 characters. The
 * table runs whole texts through typedKeys and compares the characters in order, so a dropped or
 * extra key fails as well as a wrong one. The last test asks codePage437 directly about control
 * characters.
 */
#include "platform/shared/pc_keyboard.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "support/case_name.h"

namespace kestovan {
namespace {

using testing::CaseName;

struct TextCase {
  const char* name;
  const char* utf8;
  std::vector<std::uint8_t> codes;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TypedTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TypedTextTest, GivesTheCodePage437Characters) {
  std::vector<std::uint8_t> codes;
  for (const Key key : typedKeys(GetParam().utf8)) {
    // Keys made from text carry only a character, so their scan code stays zero.
    EXPECT_EQ(key.scanCode, 0);
    codes.push_back(key.character);
  }
  EXPECT_EQ(codes, GetParam().codes);
}

// What has no code is dropped without a substitute, and the text around it survives. In the broken
// text, 0xC3 opens a two-byte sequence, but the parenthesis cannot continue it, so only the bad
// bytes are lost.
INSTANTIATE_TEST_SUITE_P(Texts, TypedTextTest,
                         ::testing::Values(TextCase{"Digits", "45", {'4', '5'}}, TextCase{"Space", " ", {' '}},
                                           TextCase{"Accented", "\u00E9\u00C7", {0x82, 0x80}},
                                           TextCase{"Shade", "\u2591", {0xB0}}, TextCase{"Greek", "\u03C0", {0xE3}},
                                           TextCase{"NoBreakSpace", "\u00A0", {0xFF}},
                                           TextCase{"House", "\u2302", {127}},
                                           TextCase{"EuroHasNoCode", "a\u20ACb", {'a', 'b'}},
                                           TextCase{"EmojiHasNoCode", "\U0001F600", {}},
                                           TextCase{"BrokenUtf8IsSkipped", "\xFF\xC3(1", {'(', '1'}}),
                         CaseName{});

// U+007F has no code although 127 is a valid result: that code belongs to the house, U+2302.
TEST(CodePage437Test, ControlCharactersHaveNoCode) {
  for (const char32_t control : {U'\0', U'\t', U'\r', U'\x1B', U'\x7F'}) {
    EXPECT_FALSE(codePage437(control).has_value()) << static_cast<int>(control);
  }
}

}  // namespace
}  // namespace kestovan
