// The Screen's drawing operations with arbitrary coordinates, radii, angles,
// colours, rectangles and sprite buffers, in both display modes: nothing may
// touch memory outside the screen or the buffers, and every fault ends the
// program through the error stop with one of its messages.
//
// Input: a list of operations, each an operation byte followed by its
// arguments; a block captured and put back at the same corner must restore
// the screen exactly.
#include <algorithm>
#include <array>
#include <vector>

#include "fuzz_bytes.h"
#include "platform/headless/headless_device.h"
#include "platform/screen/screen.h"

namespace {

using kestovan::PlaceMode;
using kestovan::Screen;
using kestovan::fuzz::finding;
using kestovan::fuzz::FuzzBytes;

constexpr std::size_t kLongestProgram = 64;
constexpr std::size_t kSlots = 4;
// Room for any block on the screen and well beyond.
constexpr std::size_t kLargestBuffer = 70000;

// Coordinates mostly near the screen, sometimes any 16-bit value, halves for
// the rounding, or any single at all.
float coordinate(FuzzBytes& in) {
  constexpr int kNearScreen = 720;
  constexpr int kLeftOfScreen = 200;
  switch (in.byte() % 4) {
    case 0:
      return static_cast<float>(in.word() % kNearScreen - kLeftOfScreen);
    case 1:
      return static_cast<float>(in.word() % kNearScreen - kLeftOfScreen) / 2;
    case 2:
      return static_cast<float>(static_cast<std::int16_t>(in.word()));
    default:
      return in.anyFloat();
  }
}

float radius(FuzzBytes& in) {
  constexpr int kSmallRadii = 64;
  if (in.byte() % 2 == 0) return static_cast<float>(in.byte() % kSmallRadii);
  return coordinate(in);
}

std::int16_t colour(FuzzBytes& in) {
  constexpr std::uint8_t kAnyValue = 0x80;
  if ((in.byte() & kAnyValue) != 0) return static_cast<std::int16_t>(in.word());
  return in.byte();
}

float angle(FuzzBytes& in) {
  constexpr float kMilliradians = 1000;
  if (in.byte() % 2 == 0) return static_cast<float>(static_cast<std::int16_t>(in.word())) / kMilliradians;
  return in.anyFloat();
}

PlaceMode placeMode(FuzzBytes& in) { return in.byte() % 2 == 0 ? PlaceMode::Copy : PlaceMode::Xor; }

using Slots = std::array<std::vector<std::uint16_t>, kSlots>;

std::vector<std::uint16_t>& slot(FuzzBytes& in, Slots& slots) { return slots[in.byte() % kSlots]; }

// A buffer of any size with any header and pixels.
void fillSlot(FuzzBytes& in, std::vector<std::uint16_t>& buffer) {
  buffer.assign(in.word() % kLargestBuffer, 0);
  const std::size_t given = std::min<std::size_t>(buffer.size(), in.byte());
  for (std::size_t i = 0; i < given; ++i) buffer[i] = in.word();
}

// Captures a rectangle and puts it back at its top-left corner, in copy mode
// once and in xor mode twice: the screen must come out as it was.
void captureAndPutBack(FuzzBytes& in, Screen& screen) {
  const float x1 = coordinate(in);
  const float y1 = coordinate(in);
  const float x2 = coordinate(in);
  const float y2 = coordinate(in);
  std::vector<std::uint16_t> block(in.word() % kLargestBuffer);
  const auto before = screen.picture().pixels;
  screen.captureSprite(x1, y1, x2, y2, block);
  const float left = std::min(x1, x2);
  const float top = std::min(y1, y2);
  screen.placeSprite(block, left, top, PlaceMode::Copy);
  if (screen.picture().pixels != before) finding("a captured block put back at its corner changed the screen");
  screen.placeSprite(block, left, top, PlaceMode::Xor);
  screen.placeSprite(block, left, top, PlaceMode::Xor);
  if (screen.picture().pixels != before) finding("a block placed twice in xor mode changed the screen");
}

void runOperation(FuzzBytes& in, Screen& screen, Slots& slots) {
  switch (in.byte() % 13) {
    case 0:
      screen.setGraphicsMode();
      break;
    case 1:
      screen.clearScreen();
      break;
    case 2:
      screen.setPixel(coordinate(in), coordinate(in), colour(in));
      break;
    case 3:
      screen.fillBox(coordinate(in), coordinate(in), coordinate(in), coordinate(in), colour(in));
      break;
    case 4:
      screen.drawLine(coordinate(in), coordinate(in), coordinate(in), coordinate(in), colour(in));
      break;
    case 5:
      screen.drawCircle(coordinate(in), coordinate(in), radius(in), colour(in));
      break;
    case 6:
      screen.drawArc(coordinate(in), coordinate(in), radius(in), colour(in), angle(in), angle(in));
      break;
    case 7:
      screen.floodFill(coordinate(in), coordinate(in), colour(in), colour(in));
      break;
    case 8:
      screen.setPaletteEntry(static_cast<std::int16_t>(in.word()),
                             static_cast<std::int32_t>(in.word() | (static_cast<std::uint32_t>(in.word()) << 16)));
      break;
    case 9: {
      auto& buffer = slot(in, slots);
      buffer.resize(in.word() % kLargestBuffer);
      screen.captureSprite(coordinate(in), coordinate(in), coordinate(in), coordinate(in), buffer);
      break;
    }
    case 10:
      screen.placeSprite(slot(in, slots), coordinate(in), coordinate(in), placeMode(in));
      break;
    case 11:
      fillSlot(in, slot(in, slots));
      break;
    default:
      captureAndPutBack(in, screen);
  }
}

bool isFaultMessage(std::string_view fault) {
  return fault == kestovan::kIllegalFunctionCall || fault == kestovan::kOverflow || fault == kestovan::kOutOfMemory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzBytes input(data, size);
  kestovan::HeadlessDevice device;
  Screen screen(device);
  // The key that the error stop waits for; no operation itself waits.
  device.scheduleKey(1, kestovan::Key{' ', 57});
  constexpr std::uint32_t kTicksForTheErrorStop = 4;
  device.setTickLimit(kTicksForTheErrorStop);
  Slots slots;

  try {
    for (std::size_t operations = 0; operations < kLongestProgram && !input.empty(); ++operations) {
      runOperation(input, screen, slots);
    }
  } catch (const kestovan::ProgramEnded& ended) {
    if (ended.exitCode != 1 || !isFaultMessage(ended.fault)) finding("a fault ended the program without its message");
  } catch (const kestovan::TickLimitReached&) {
    finding("a drawing operation waited");
  }
  return 0;
}
