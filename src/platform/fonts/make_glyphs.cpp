// Renders the code page 437 glyphs of the PC's 8 x 8 and 8 x 16 fonts into a
// C++ source with the tables of platform/fonts/glyphs.h.
//
//   make_glyphs <8x8 font.ttf> <8x16 font.ttf> <glyphs.cpp to write>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kCodes = 256;
constexpr int kCellWidth = 8;
constexpr int kGraphicsCellHeight = 8;
constexpr int kTextCellHeight = 16;

// One glyph as rows of 8 pixels, top row first, bit 7 the leftmost pixel.
using Glyph = std::vector<std::uint8_t>;

// iconv gives the codes below 0x20 and 0x7F as control characters; on the
// PC's screen they are these pictures (code 0 shows nothing).
constexpr std::array<char32_t, 32> kControlPictures = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};
constexpr std::uint8_t kDelete = 0x7F;
constexpr char32_t kHouse = U'\u2302';

char32_t viaIconv(std::uint8_t code) {
  // Naming the byte order keeps iconv from putting a byte order mark before the character, so one
  // code gives exactly four bytes.
  iconv_t converter = iconv_open("UTF-32LE", "IBM437");
  if (reinterpret_cast<std::intptr_t>(converter) == -1) throw std::runtime_error("iconv knows no IBM437 code page");
  char in = static_cast<char>(code);
  std::array<unsigned char, 4> out{};
  char* inPointer = &in;
  auto* outPointer = reinterpret_cast<char*>(out.data());
  std::size_t inLeft = 1;
  std::size_t outLeft = out.size();
  const std::size_t result = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
  // Closed before the result is judged, so that the throw below does not leave it open.
  iconv_close(converter);
  if (result == static_cast<std::size_t>(-1) || outLeft != 0) {
    throw std::runtime_error("iconv cannot convert code page 437 code " + std::to_string(code));
  }
  std::uint32_t unicode = 0;
  // Runs from the last byte, the most significant, to the first: code 0xC4 arrives as 00 25 00 00
  // and builds up to 0x25, then 0x2500.
  for (std::size_t i = out.size(); i-- > 0;) unicode = unicode << 8 | out[i];  // little-endian UTF-32
  return static_cast<char32_t>(unicode);
}

// The codes that iconv would give as control characters are caught before it is asked: 0x03 gives
// U+2665 from the table, 0x7F the house, and 0x41 goes on to iconv.
char32_t unicodeOf(std::uint8_t code) {
  if (code < kControlPictures.size()) return kControlPictures[code];
  if (code == kDelete) return kHouse;
  return viaIconv(code);
}

// A font face scaled to one cell height. render() goes from the code to Unicode, to the face's
// glyph index, to a one-bit bitmap, which placedInCell() copies into the rows of a cell. The
// destructor frees the face, hence no copies, and the FT_Library must outlive the object.
class Font {
 public:
  Font(FT_Library library, const std::string& path, int cellHeight) : path_(path), cellHeight_(cellHeight) {
    if (FT_New_Face(library, path.c_str(), 0, &face_) != 0) throw std::runtime_error("cannot open font " + path);
    // The PC fonts' em square spans the whole cell from ascender to descender.
    const int unitsPerCell = face_->ascender - face_->descender;
    // The descender is negative below the baseline, so subtracting it gives the full height in
    // font units. With 1000 units per em, ascender 750 and descender -250, a 16-row cell gets 16
    // pixels per em and its baseline 12 rows below the top.
    const auto pixelsPerEm = static_cast<FT_UInt>(cellHeight * face_->units_per_EM / unitsPerCell);
    if (FT_Set_Pixel_Sizes(face_, 0, pixelsPerEm) != 0) throw std::runtime_error("cannot scale font " + path);
    baseline_ = cellHeight * face_->ascender / unitsPerCell;
  }
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font() { FT_Done_Face(face_); }

  Glyph render(std::uint8_t code) const {
    const char32_t unicode = unicodeOf(code);
    const FT_UInt index = FT_Get_Char_Index(face_, unicode);
    // Index 0 is FreeType's answer for a character the font lacks; going on would draw the font's
    // "missing" box instead.
    if (index == 0) fail(code, "has no glyph");
    // Monochrome rendering gives one bit per pixel, which is how placedInCell() reads the bitmap.
    // The slot belongs to the face and the next load overwrites it, so the pixels are copied out
    // at once.
    if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_NO_HINTING) != 0) {
      fail(code, "cannot be rendered");
    }
    return placedInCell(code, face_->glyph);
  }

 private:
  Glyph placedInCell(std::uint8_t code, FT_GlyphSlot slot) const {
    const FT_Bitmap& bitmap = slot->bitmap;
    const int left = slot->bitmap_left;
    // bitmap_top counts up from the baseline while cell rows count down: with the baseline at 12,
    // a bitmap_top of 10 puts the first bitmap row in cell row 2.
    const int top = baseline_ - slot->bitmap_top;
    Glyph glyph(static_cast<std::size_t>(cellHeight_), 0);
    for (int y = 0; y < static_cast<int>(bitmap.rows); ++y) {
      // pitch is the distance between rows in bytes, padding included, so it cannot be worked out
      // from the width.
      const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
      for (int x = 0; x < static_cast<int>(bitmap.width); ++x) {
        // The leftmost pixel is the top bit of a byte: x = 10 is bit 5 of row[1].
        if ((row[x / 8] >> (7 - x % 8) & 1) == 0) continue;
        const int cellX = left + x;
        const int cellY = top + y;
        // Only set pixels get this far, so a bitmap's blank margin may reach outside the cell, but
        // a drawn pixel there stops the run rather than being cut off.
        if (cellX < 0 || cellX >= kCellWidth || cellY < 0 || cellY >= cellHeight_) fail(code, "leaves its cell");
        glyph[static_cast<std::size_t>(cellY)] |= static_cast<std::uint8_t>(0x80 >> cellX);
      }
    }
    return glyph;
  }

  [[noreturn]] void fail(std::uint8_t code, const std::string& what) const {
    throw std::runtime_error(path_ + ": the glyph of code page 437 code " + std::to_string(code) + " " + what);
  }

  std::string path_;
  int cellHeight_;
  int baseline_ = 0;
  FT_Face face_ = nullptr;
};

// The VGA text mode's ninth column: the line-drawing codes carry their eighth
// column on so that lines join; every other character has a blank gap.
std::uint16_t withNinthColumn(std::uint8_t code, std::uint8_t row) {
  constexpr std::uint8_t kFirstLineDrawing = 0xC0;
  constexpr std::uint8_t kLastLineDrawing = 0xDF;
  const bool carried = code >= kFirstLineDrawing && code <= kLastLineDrawing;
  // The eight pixels move up to bits 8..1 and bit 0 becomes the ninth: row 0xFF gives 0x1FF for
  // code 0xC4 but 0x1FE for 0x41.
  return static_cast<std::uint16_t>(row << 1 | (carried ? row & 1 : 0));
}

std::string hex(unsigned value, int digits) {
  std::array<char, 8> text{};
  // digits is a minimum width, filled with zeros: 0x1F with 3 digits gives "0x01F". The array has
  // room for five digits after the "0x".
  std::snprintf(text.data(), text.size(), "0x%0*X", digits, value);
  return text.data();
}

void writeGraphicsFont(std::ostream& out, const Font& font) {
  out << "const std::array<std::array<std::uint8_t, 8>, 256> kGraphicsFont{{\n";
  // An int counter, since a std::uint8_t would wrap from 255 to 0 and never end the loop.
  for (int code = 0; code < kCodes; ++code) {
    out << "    {{";
    for (const std::uint8_t row : font.render(static_cast<std::uint8_t>(code))) out << hex(row, 2) << ", ";
    out << "}},  // " << hex(static_cast<unsigned>(code), 2) << "\n";
  }
  out << "}};\n\n";
}

void writeTextFont(std::ostream& out, const Font& font) {
  out << "const std::array<std::array<std::uint16_t, 16>, 256> kTextFont{{\n";
  for (int code = 0; code < kCodes; ++code) {
    const auto character = static_cast<std::uint8_t>(code);
    out << "    {{";
    for (const std::uint8_t row : font.render(character)) out << hex(withNinthColumn(character, row), 3) << ", ";
    out << "}},  // " << hex(static_cast<unsigned>(code), 2) << "\n";
  }
  out << "}};\n";
}

void writeGlyphs(const std::string& graphicsFontPath, const std::string& textFontPath, const std::string& outPath) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("cannot start FreeType");
  // Declared before the fonts so that it goes after them: each Font still needs the library to
  // free its face.
  const std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> libraryOwner(library, FT_Done_FreeType);
  const Font graphicsFont(library, graphicsFontPath, kGraphicsCellHeight);
  const Font textFont(library, textFontPath, kTextCellHeight);
  std::ofstream out(outPath);
  out << "// Made by make_glyphs from " << graphicsFontPath << " and " << textFontPath << ".\n"
      << "#include \"platform/fonts/glyphs.h\"\n\nnamespace kestovan::glyphs {\n\n";
  writeGraphicsFont(out, graphicsFont);
  writeTextFont(out, textFont);
  out << "\n}  // namespace kestovan::glyphs\n";
  // The stream's error state stays set, so this one test after the flush also catches a failed
  // opening or any earlier failed write.
  if (!out.flush()) throw std::runtime_error("cannot write " + outPath);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: make_glyphs <8x8 font.ttf> <8x16 font.ttf> <glyphs.cpp>\n";
    return 2;
  }
  try {
    writeGlyphs(argv[1], argv[2], argv[3]);
  } catch (const std::exception& error) {
    std::cerr << "make_glyphs: " << error.what() << "\n";
    // A glyph that fails midway leaves a half-written source, which a build could otherwise take
    // for a finished one.
    std::remove(argv[3]);
    return 1;
  }
  return 0;
}
