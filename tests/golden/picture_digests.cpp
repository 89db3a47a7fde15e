// Digests of PNG pictures by what they show (testing::pictureDigest of the
// pixels as libpng decodes them), so that the recorded games pin pixels and
// not the bytes of one PNG encoder, libpng or zlib.
//
//   picture_digests FILE
//     prints the digest of one picture, 16 hex digits.
//   picture_digests --shown FRAMES_DIR
//     prints a line "shown TICK DIGEST" for the first picture of a replay's
//     --frames folder and for every one that shows other pixels than the
//     picture before it: TICK is the picture's number (the tick at whose end
//     it stood, counted from 0).
//
// Exits 1 with one line on standard error when a file is no readable PNG or
// a folder cannot be read, 2 on wrong arguments.
#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "support/picture_digest.h"
#include "support/png_reader.h"

namespace kestovan {
namespace {

std::optional<std::uint64_t> digestOf(const std::filesystem::path& file) {
  const std::optional<testing::RgbPicture> picture = testing::readPngAsRgb(file);
  if (!picture) {
    std::fprintf(stderr, "picture_digests: %s is no readable PNG\n", file.string().c_str());
    return std::nullopt;
  }
  return testing::pictureDigest(picture->width, picture->height, picture->pixels);
}

struct Frame {
  unsigned long tick;
  std::filesystem::path file;

  bool operator<(const Frame& other) const { return tick < other.tick; }
};

// The pictures of a --frames folder, NNNNNN.png each, by their ticks.
std::optional<std::vector<Frame>> framesIn(const std::filesystem::path& folder) {
  std::error_code error;
  std::vector<Frame> frames;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    Frame frame{0, entry->path()};
    const auto [stop, parsed] = std::from_chars(name.data(), name.data() + name.size(), frame.tick);
    if (parsed != std::errc() || std::string_view(stop) != ".png") {
      std::fprintf(stderr, "picture_digests: %s is no picture of a replay's frames\n", frame.file.string().c_str());
      return std::nullopt;
    }
    frames.push_back(frame);
  }
  if (error) {
    std::fprintf(stderr, "picture_digests: cannot read %s: %s\n", folder.string().c_str(), error.message().c_str());
    return std::nullopt;
  }
  std::sort(frames.begin(), frames.end());
  return frames;
}

int printShown(const std::filesystem::path& folder) {
  const auto frames = framesIn(folder);
  if (!frames) return 1;
  std::optional<std::uint64_t> before;
  std::string bytesBefore;
  for (const Frame& frame : *frames) {
    std::ifstream in(frame.file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The same bytes again show the same picture.
    const std::optional<std::uint64_t> digest = before && bytes == bytesBefore ? before : digestOf(frame.file);
    if (!digest) return 1;
    if (digest != before) std::printf("shown %lu %016" PRIx64 "\n", frame.tick, *digest);
    before = digest;
    bytesBefore = std::move(bytes);
  }
  return 0;
}

int run(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--shown") return printShown(argv[2]);
  if (argc == 2 && argv[1][0] != '-') {
    const std::optional<std::uint64_t> digest = digestOf(argv[1]);
    if (!digest) return 1;
    std::printf("%016" PRIx64 "\n", *digest);
    return 0;
  }
  std::fprintf(stderr, "usage: picture_digests FILE | --shown FRAMES_DIR\n");
  return 2;
}

}  // namespace
}  // namespace kestovan

int main(int argc, char** argv) { return kestovan::run(argc, argv); }
