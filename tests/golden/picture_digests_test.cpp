// picture_digests run on pictures written in every form a PNG encoder may
// choose: one picture gives one digest, whatever the bytes, and a frames
// folder lists a picture again only where its pixels change. The digests
// were worked out apart from the program, from their definition in
// support/picture_digest.h.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/files/png_writer.h"
#include "support/case_name.h"
#include "support/temporary_folder.h"

namespace kestovan {
namespace {

using testing::CaseName;

// A picture of 3 x 2 pixels, row by row, and the same pixels in other forms.
const std::vector<std::uint32_t> kPicture{0x000000, 0xAA0000, 0xFFFF55, 0xFFFF55, 0x000000, 0x5555FF};
const std::vector<std::uint32_t> kPalette{0x000000, 0xAA0000, 0xFFFF55, 0x5555FF};
const std::vector<std::uint8_t> kIndices{0, 1, 2, 2, 0, 3};
const std::string kDigest = "f3074e4d0915f95f";

// The same picture with its last pixel's blue one less.
const std::vector<std::uint32_t> kOtherPicture{0x000000, 0xAA0000, 0xFFFF55, 0xFFFF55, 0x000000, 0x5555FE};
const std::string kOtherDigest = "f3074d4d0915f7ac";

void writeIndexed(const std::filesystem::path& file) { writeIndexedPng(file, 3, 2, kIndices, kPalette); }

void writeRgb(const std::filesystem::path& file, int width, int height, const std::vector<std::uint32_t>& pixels) {
  writeRgbPng(file, width, height, pixels);
}

// libpng's own writer, with an alpha channel, every pixel opaque.
void writeRgbaByLibpng(const std::filesystem::path& file) {
  std::vector<png_byte> rgba;
  for (const std::uint32_t pixel : kPicture) {
    rgba.insert(rgba.end(), {static_cast<png_byte>(pixel >> 16), static_cast<png_byte>(pixel >> 8),
                             static_cast<png_byte>(pixel), 0xFF});
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 3;
  image.height = 2;
  image.format = PNG_FORMAT_RGBA;
  ASSERT_NE(png_image_write_to_file(&image, file.c_str(), 0, rgba.data(), 0, nullptr), 0) << image.message;
}

struct PictureCase {
  const char* name;
  std::function<void(const std::filesystem::path&)> write;
  std::string digest;
};

const PictureCase kPictures[]{
    {"IndexedInTwoBits", writeIndexed, kDigest},
    {"IndexedInEightBitsByRuns",
     [](const std::filesystem::path& file) {
       // The palette in another order, among unused entries.
       std::array<std::uint32_t, 256> palette{};
       palette.fill(0x123456);
       palette[200] = 0x5555FF;
       palette[3] = 0xFFFF55;
       palette[9] = 0x000000;
       palette[17] = 0xAA0000;
       const std::vector<std::uint8_t> indices{9, 17, 3, 3, 9, 200};
       PngEncoder encoder;
       OutputFile out(file);
       writeBytes(out, encoder.indexed(file.string(), 3, 2, indices, palette, PngCompression::Runs));
       out.commit();
     },
     kDigest},
    {"Rgb", [](const std::filesystem::path& file) { writeRgb(file, 3, 2, kPicture); }, kDigest},
    {"RgbaByLibpngsOwnWriter", writeRgbaByLibpng, kDigest},
    {"OnePixelOtherwise", [](const std::filesystem::path& file) { writeRgb(file, 3, 2, kOtherPicture); }, kOtherDigest},
    {"TheSamePixelsInThreeRowsOfTwo", [](const std::filesystem::path& file) { writeRgb(file, 2, 3, kPicture); },
     "f606f0ec93646f0d"},
};

void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }

// What the program printed on standard output, when it ended with 0.
std::string digestsOf(const std::string& arguments) {
  const std::string command = std::string(KESTOVAN_PICTURE_DIGESTS) + " " + arguments;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return {};
  }
  std::string output;
  std::array<char, 256> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) output += buffer.data();
  const int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << " ended with " << status;
  return output;
}

class PictureDigestsTest : public ::testing::TestWithParam<PictureCase> {
 protected:
  testing::TemporaryFolder temporary;
};

TEST_P(PictureDigestsTest, DigestsThePixels) {
  const std::filesystem::path file = temporary.path() / "picture.png";
  GetParam().write(file);
  EXPECT_EQ(digestsOf(file.string()), GetParam().digest + "\n");
}

INSTANTIATE_TEST_SUITE_P(Forms, PictureDigestsTest, ::testing::ValuesIn(kPictures), CaseName{});

TEST(PictureDigestsFramesTest, ListsAPictureAgainWhereItsPixelsChange) {
  const testing::TemporaryFolder temporary;
  const std::filesystem::path& frames = temporary.path();
  writeIndexed(frames / "000000.png");
  writeRgb(frames / "000001.png", 3, 2, kPicture);  // the same pixels in other bytes
  writeRgb(frames / "000002.png", 3, 2, kOtherPicture);
  writeRgb(frames / "000003.png", 3, 2, kOtherPicture);
  writeIndexed(frames / "000009.png");
  writeIndexed(frames / "000010.png");
  writeIndexed(frames / "999999.png");
  writeRgb(frames / "1000000.png", 3, 2, kOtherPicture);  // a day of ticks goes beyond six digits

  EXPECT_EQ(digestsOf("--shown " + frames.string()), "shown 0 " + kDigest + "\n" +           //
                                                         "shown 2 " + kOtherDigest + "\n" +  //
                                                         "shown 9 " + kDigest + "\n" +       //
                                                         "shown 1000000 " + kOtherDigest + "\n");
}

}  // namespace
}  // namespace kestovan
