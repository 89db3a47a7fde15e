// Writes the desktop icons, drawn from the game's own sprites, into a
// freedesktop icon theme folder: THEME_FOLDER/<size>x<size>/apps/kestovan.png
// for each size given. With --maskable, the web page's maskable icons,
// kestovan-maskable.png beside them.
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/files/png_writer.h"
#include "programs/icon/icon_picture.h"

namespace {

constexpr int kBadArguments = 2;
constexpr int kWriteFailed = 1;
constexpr int kLargestSize = 1024;

// The number must fill the whole text: for "48x", from_chars reads 48 but stops at the "x", so
// `end` falls short and the size is refused. An empty text, "+48" and a number too large for an
// int come back as errors.
std::optional<int> sizeFrom(std::string_view text) {
  int size = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  if (error != std::errc{} || end != text.data() + text.size() || size < 1 || size > kLargestSize) return std::nullopt;
  return size;
}

enum class IconKind : std::uint8_t { Desktop, Maskable };

// The kind changes only the file name, so desktop and maskable icons of one size can share a
// folder.
std::filesystem::path iconFile(const std::filesystem::path& themeFolder, int size, IconKind kind) {
  const std::string sizeName = std::to_string(size) + "x" + std::to_string(size);
  return themeFolder / sizeName / "apps" / (kind == IconKind::Maskable ? "kestovan-maskable.png" : "kestovan.png");
}

// A folder that already exists is no error. The error_code overload keeps a failure from leaving
// as a filesystem_error, which main has no handler for.
void writeIcon(const kestovan::icon::IconPicture& icon, const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) throw kestovan::PngWriteError(file.parent_path().string() + ": " + error.message());
  kestovan::writeIndexedPng(file, icon.size, icon.size, icon.pixels, icon.palette);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> arguments(argv + 1, argv + argc);
  // The flag counts only as the first argument; further on it would be read as the folder or a
  // size.
  const IconKind kind =
      !arguments.empty() && arguments.front() == "--maskable" ? IconKind::Maskable : IconKind::Desktop;
  if (kind == IconKind::Maskable) arguments.erase(arguments.begin());
  if (arguments.size() < 2) {
    std::cerr << "usage: kestovan_make_icon [--maskable] THEME_FOLDER SIZE...\n";
    return kBadArguments;
  }
  // The sizes are read before anything is drawn, so a bad one at the end of the list leaves no
  // files behind.
  std::vector<int> sizes;
  for (const std::string_view text : std::span(arguments).subspan(1)) {
    const std::optional<int> size = sizeFrom(text);
    if (!size) {
      std::cerr << "kestovan_make_icon: bad icon size \"" << text << "\" (1 to " << kLargestSize << ")\n";
      return kBadArguments;
    }
    sizes.push_back(*size);
  }
  const std::filesystem::path themeFolder = arguments.front();
  try {
    const kestovan::icon::IconPicture scene = kestovan::icon::drawIconScene();
    for (const int size : sizes) {
      // Each icon is scaled from the one scene, not from the icon before it, so the order of the
      // sizes makes no difference.
      const kestovan::icon::IconPicture icon =
          kind == IconKind::Maskable ? kestovan::icon::maskableOf(scene, size) : kestovan::icon::scaledTo(scene, size);
      writeIcon(icon, iconFile(themeFolder, size, kind));
    }
  } catch (const kestovan::FileWriteError& error) {
    // Icons written before the failure stay in the folder.
    std::cerr << "kestovan_make_icon: " << error.what() << "\n";
    return kWriteFailed;
  }
  return 0;
}
