#include <gtest/gtest.h>
#include <iconv.h>

#include <array>
#include <string>
#include <vector>

#include "platform/shared/pc_keyboard.h"

// Against the C library's own table of the code page, which Windows's has
// not: the host build runs it.
namespace kestovan {
namespace {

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

}  // namespace
}  // namespace kestovan
