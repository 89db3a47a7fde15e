/*
 * Turns pictures into PNG bytes in memory with libpng and, for the whole-file functions, sends
 * them through an OutputFile. Each PngEncoder method checks its input first, describes the picture
 * in a PngContents that only points at palette and rows, and passes that to encode(). encode()
 * refills the encoder's one byte buffer and turns a libpng failure into a PngWriteError. Pixels
 * that are not yet in the file's form go through a second buffer that is also reused, so the span
 * a method returns holds only until the next call on the same encoder.
 */
#include "platform/files/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <csetjmp>
#include <cstring>

namespace kestovan {

namespace {

constexpr std::size_t kMaxPaletteEntries = 256;

[[noreturn]] void fail(const std::string& name, const std::string& reason) {
  throw PngWriteError("cannot write " + name + ": " + reason);
}

void checkSize(const std::string& name, int width, int height, std::size_t pixelCount) {
  // Tested before the casts below, which would turn a negative size into a huge one; later
  // divisions by width and height rely on it too.
  if (width <= 0 || height <= 0) fail(name, "the picture has no pixels");
  if (pixelCount != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    fail(name, "the pixels do not fill " + std::to_string(width) + " x " + std::to_string(height));
  }
}

// The bits a pixel takes for a palette of `entries` colours.
int bitDepthFor(std::size_t entries) { return entries > 16 ? 8 : entries > 4 ? 4 : entries > 2 ? 2 : 1; }

// What one PNG holds: its header, its palette if any and its rows, each
// rowBytes long, in the file's form.
struct PngContents {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 8;
  int colourType = PNG_COLOR_TYPE_PALETTE;
  // Both this and rows are views: what they point at must outlive the encodeInto() call.
  std::span<const png_color> palette;
  const std::uint8_t* rows = nullptr;
  std::size_t rowBytes = 0;
  PngCompression compression = PngCompression::Smallest;
};

// A plain array owned by encode(), outside the function that the long jump returns into, so the
// reason survives the jump.
struct ErrorMessage {
  std::array<char, 256> text{};
};

// Must not return, as libpng does not expect to go on after an error. The copy stops one short of
// the array, whose zeroed last byte ends even a cut message.
void keepError(png_structp png, png_const_charp message) {
  auto& error = *static_cast<ErrorMessage*>(png_get_error_ptr(png));
  std::strncpy(error.text.data(), message, error.text.size() - 1);
  png_longjmp(png, 1);
}

void ignoreWarning(png_structp /*png*/, png_const_charp /*message*/) {}

void appendBytes(png_structp png, png_bytep bytes, png_size_t length) {
  auto& out = *static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out.insert(out.end(), bytes, bytes + length);
}

// Given because libpng, handed no flush function, may use its own, which takes the io pointer for
// a FILE.
void flushNothing(png_structp /*png*/) {}

// Appends the PNG of `contents` to `out`; false, with the reason in `error`,
// when libpng fails. libpng reports errors by a long jump: nothing with a
// destructor may live in this function.
bool encodeInto(const PngContents& contents, std::vector<std::uint8_t>& out, ErrorMessage& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, keepError, ignoreWarning);
  if (png == nullptr) return false;
  // Created before setjmp: a local changed between setjmp and the long jump would have no
  // dependable value in the cleanup. A null is therefore reported only after setjmp, once
  // png_error has a place to jump to.
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  if (info == nullptr) png_error(png, "out of memory");
  png_set_write_fn(png, &out, appendBytes, flushNothing);
  // Z_RLE limits matches to distance one, that is, to repeats of the byte just before. Like the
  // other settings here it must come before png_write_info, which starts the output.
  if (contents.compression == PngCompression::Runs) png_set_compression_strategy(png, Z_RLE);
  png_set_IHDR(png, info, contents.width, contents.height, contents.bitDepth, contents.colourType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  if (!contents.palette.empty()) {
    png_set_PLTE(png, info, contents.palette.data(), static_cast<int>(contents.palette.size()));
  }
  png_write_info(png, info);
  for (png_uint_32 y = 0; y < contents.height; ++y) png_write_row(png, contents.rows + y * contents.rowBytes);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

std::span<const std::uint8_t> encode(const std::string& name, const PngContents& contents,
                                     std::vector<std::uint8_t>& out) {
  // Empties the buffer but keeps its capacity for the next picture.
  out.clear();
  ErrorMessage error;
  // The text can still be empty when no write struct could be made, hence the fallback words.
  if (!encodeInto(contents, out, error)) fail(name, error.text[0] != '\0' ? error.text.data() : "libpng failed");
  return out;
}

// The indices packed as the bit depth has them, the leftmost pixel in the
// highest bits, each row starting on a byte of its own.
template <int kBitDepth>
void packRows(std::span<const std::uint8_t> pixels, std::size_t width, std::vector<std::uint8_t>& rows) {
  constexpr std::size_t kPixelsPerByte = 8 / kBitDepth;
  // For 5 pixels at 2 bits, 4 go in a byte, so wholeBytes is 1 and rowBytes 2. Indices 1, 2, 3, 0
  // pack to 0x6C, and a fifth index 3 gives 0xC0, its unused low bits zero.
  const std::size_t wholeBytes = width / kPixelsPerByte;
  const std::size_t rowBytes = (width + kPixelsPerByte - 1) / kPixelsPerByte;
  rows.resize(rowBytes * (pixels.size() / width));
  std::uint8_t* byte = rows.data();
  for (const std::uint8_t* row = pixels.data(); row != pixels.data() + pixels.size(); row += width) {
    const std::uint8_t* pixel = row;
    for (std::size_t b = 0; b < wholeBytes; ++b) {
      unsigned packed = 0;
      // Nothing masks the index: one too wide for the depth would spill into its neighbour's bits,
      // so indexed() checks all indices before packing.
      for (std::size_t k = 0; k < kPixelsPerByte; ++k) packed = packed << kBitDepth | *pixel++;
      *byte++ = static_cast<std::uint8_t>(packed);
    }
    if (wholeBytes == rowBytes) continue;
    unsigned packed = 0;
    for (std::size_t k = 0; k < kPixelsPerByte; ++k)
      packed = packed << kBitDepth | (pixel < row + width ? *pixel++ : 0U);
    *byte++ = static_cast<std::uint8_t>(packed);
  }
}

void packRows(std::span<const std::uint8_t> pixels, std::size_t width, int bitDepth, std::vector<std::uint8_t>& rows) {
  switch (bitDepth) {
    case 1:
      packRows<1>(pixels, width, rows);
      break;
    case 2:
      packRows<2>(pixels, width, rows);
      break;
    // Depth 4; indexed() hands 8-bit pixels on without packing.
    default:
      packRows<4>(pixels, width, rows);
      break;
  }
}

// Whether every index names one of `count` colours. For a count up to 128,
// eight at a time: a byte below 128 plus 128 - count reaches 128 exactly
// when it is count or more, without carrying into the next byte.
bool indicesBelow(std::span<const std::uint8_t> pixels, std::size_t count) {
  constexpr std::size_t kHalf = 128;
  // A byte cannot exceed 255, so a full palette covers every index.
  if (count >= kMaxPaletteEntries) return true;
  if (count > kHalf) return *std::max_element(pixels.begin(), pixels.end()) < count;
  constexpr std::uint64_t kEachByte = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = kEachByte * kHalf;
  // For 100 colours the lift is 28: index 99 becomes 127 and stays below the high bit, index 100
  // becomes 128 and sets it.
  const std::uint64_t lift = kEachByte * (kHalf - count);
  std::uint64_t beyond = 0;
  std::size_t at = 0;
  for (; at + sizeof beyond <= pixels.size(); at += sizeof beyond) {
    std::uint64_t eight = 0;
    std::memcpy(&eight, &pixels[at], sizeof eight);
    // The unlifted bytes are tested as well, since one of 128 or more can wrap: 240 + 28 leaves 12
    // and carries into the next byte. Such a carry does no harm, as the answer is already false.
    beyond |= (eight | (eight + lift)) & kHighBits;
  }
  // The last bytes, fewer than eight, one by one.
  for (; at < pixels.size(); ++at) beyond |= pixels[at] >= count ? kHighBits : 0;
  return beyond == 0;
}

// The palette in libpng's form, in `colours`; the part of it that holds it.
std::span<const png_color> pngPalette(const std::string& name, std::span<const std::uint32_t> palette,
                                      std::array<png_color, kMaxPaletteEntries>& colours) {
  if (palette.empty() || palette.size() > kMaxPaletteEntries) fail(name, "a palette holds 1 to 256 colours");
  // The casts keep the low byte of each shift: 0x00336699 gives 0x33, 0x66, 0x99, and the top byte
  // is ignored.
  std::transform(palette.begin(), palette.end(), colours.begin(), [](std::uint32_t colour) {
    return png_color{static_cast<png_byte>(colour >> 16), static_cast<png_byte>(colour >> 8),
                     static_cast<png_byte>(colour)};
  });
  return std::span(colours).first(palette.size());
}

}  // namespace

std::span<const std::uint8_t> PngEncoder::indexed(const std::string& name, int width, int height,
                                                  std::span<const std::uint8_t> pixels,
                                                  std::span<const std::uint32_t> palette, PngCompression compression) {
  checkSize(name, width, height, pixels.size());
  // Stays in this frame because contents.palette points into it until encode() returns.
  std::array<png_color, kMaxPaletteEntries> colours{};
  PngContents contents;
  contents.palette = pngPalette(name, palette, colours);
  if (!indicesBelow(pixels, palette.size())) fail(name, "a pixel names a colour beyond the palette");
  contents.width = static_cast<png_uint_32>(width);
  contents.height = static_cast<png_uint_32>(height);
  contents.bitDepth = bitDepthFor(palette.size());
  contents.compression = compression;
  // At 8 bits the caller's pixels already are the file's rows, so they are used without a copy.
  if (contents.bitDepth == 8) {
    contents.rows = pixels.data();
    contents.rowBytes = static_cast<std::size_t>(width);
  } else {
    packRows(pixels, static_cast<std::size_t>(width), contents.bitDepth, rows_);
    contents.rows = rows_.data();
    // Divides evenly, as packRows() sized the buffer to height rows of equal length.
    contents.rowBytes = rows_.size() / static_cast<std::size_t>(height);
  }
  return encode(name, contents, bytes_);
}

std::span<const std::uint8_t> PngEncoder::packedIndexed(const std::string& name, int width, int height, int bitDepth,
                                                        std::span<const std::uint8_t> rows,
                                                        std::span<const std::uint32_t> palette,
                                                        PngCompression compression) {
  if (bitDepth != 1 && bitDepth != 2 && bitDepth != 4 && bitDepth != 8) fail(name, "no bit depth of an indexed PNG");
  // With 2^bitDepth colours no bit pattern can name a missing one, so the rows need no index check
  // as in indexed().
  if (palette.size() != std::size_t{1} << bitDepth) fail(name, "the palette does not have a colour for every index");
  if (width <= 0 || height <= 0) fail(name, "the picture has no pixels");
  // Rounds up to whole bytes: 10 pixels at 2 bits are 20 bits, and (20 + 7) / 8 gives 3.
  const std::size_t rowBytes = (static_cast<std::size_t>(width) * static_cast<std::size_t>(bitDepth) + 7) / 8;
  if (rows.size() != rowBytes * static_cast<std::size_t>(height)) {
    fail(name, "the rows do not hold " + std::to_string(height) + " rows of " + std::to_string(rowBytes) + " bytes");
  }
  std::array<png_color, kMaxPaletteEntries> colours{};
  PngContents contents;
  contents.palette = pngPalette(name, palette, colours);
  contents.width = static_cast<png_uint_32>(width);
  contents.height = static_cast<png_uint_32>(height);
  contents.bitDepth = bitDepth;
  contents.compression = compression;
  contents.rows = rows.data();
  contents.rowBytes = rowBytes;
  return encode(name, contents, bytes_);
}

std::span<const std::uint8_t> PngEncoder::rgb(const std::string& name, int width, int height,
                                              std::span<const std::uint32_t> pixels) {
  checkSize(name, width, height, pixels.size());
  rows_.resize(pixels.size() * 3);
  std::uint8_t* byte = rows_.data();
  for (const std::uint32_t colour : pixels) {
    *byte++ = static_cast<std::uint8_t>(colour >> 16);
    *byte++ = static_cast<std::uint8_t>(colour >> 8);
    *byte++ = static_cast<std::uint8_t>(colour);
  }
  PngContents contents;
  contents.width = static_cast<png_uint_32>(width);
  contents.height = static_cast<png_uint_32>(height);
  // The bit depth keeps its default of 8, which for RGB counts per channel: hence three bytes a
  // pixel, and no palette.
  contents.colourType = PNG_COLOR_TYPE_RGB;
  contents.rows = rows_.data();
  contents.rowBytes = static_cast<std::size_t>(width) * 3;
  return encode(name, contents, bytes_);
}

void writeBytes(OutputFile& out, std::span<const std::uint8_t> bytes) {
  // Does not throw for a failed write itself: the stream's buffer remembers the errno, and close()
  // or commit() throws it.
  out.stream().write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeIndexedPng(const std::filesystem::path& file, int width, int height, std::span<const std::uint8_t> pixels,
                     std::span<const std::uint32_t> palette) {
  // Opened first, so an unusable target fails before any encoding. If the encoder throws, commit()
  // is not reached and the destructor removes the temporary file.
  OutputFile out(file);
  // The temporary encoder owns the bytes and lives to the end of this statement, so the write must
  // stay within it.
  writeBytes(out, PngEncoder().indexed(out.name(), width, height, pixels, palette));
  out.commit();
}

void writeRgbPng(const std::filesystem::path& file, int width, int height, std::span<const std::uint32_t> pixels) {
  OutputFile out(file);
  writeBytes(out, PngEncoder().rgb(out.name(), width, height, pixels));
  // Until this call a regular target still holds its earlier content.
  out.commit();
}

}  // namespace kestovan
