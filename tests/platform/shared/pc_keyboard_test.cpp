#include "platform/shared/pc_keyboard.h"

#include <gtest/gtest.h>
#include <iconv.h>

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
    EXPECT_EQ(key.scanCode, 0);
    codes.push_back(key.character);
  }
  EXPECT_EQ(codes, GetParam().codes);
}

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

// The code page as the C library's converter knows it.
std::string utf8Of(std::uint8_t code) {
  iconv_t converter = iconv_open("UTF-8", "IBM437");
  // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv's own mark of failure
  if (converter == reinterpret_cast<iconv_t>(-1)) return {};
  char in = static_cast<char>(code);
  std::array<char, 8> out{};
  char* inPointer = &in;
  char* outPointer = out.data();
  std::size_t inLeft = 1;
  std::size_t outLeft = out.size();
  const std::size_t result = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
  iconv_close(converter);
  if (result == static_cast<std::size_t>(-1)) return {};
  return std::string(out.data(), out.size() - outLeft);
}

TEST(CodePage437Test, EveryUpperCharacterTypesItsCode) {
  for (int code = 128; code <= 255; ++code) {
    const std::string utf8 = utf8Of(static_cast<std::uint8_t>(code));
    ASSERT_FALSE(utf8.empty()) << "the C library cannot convert " << code;
    const std::vector<Key> typed = typedKeys(utf8);
    ASSERT_EQ(typed.size(), 1u) << code;
    EXPECT_EQ(typed[0].character, code);
  }
}

TEST(CodePage437Test, ControlCharactersHaveNoCode) {
  for (const char32_t control : {U'\0', U'\t', U'\r', U'\x1B', U'\x7F'}) {
    EXPECT_FALSE(codePage437(control).has_value()) << static_cast<int>(control);
  }
}

}  // namespace
}  // namespace kestovan
