#include "platform/schedule/compact_inputs.h"

#include <stdexcept>

#include "platform/ascii/ascii_text.h"
#include "platform/screen/keys.h"

namespace kestovan {

namespace {

// The bytes of the list: a printable character stands for itself, typed;
// these two bytes, which no character typed that way has, lead the rest.
constexpr std::uint8_t kTickMoves = 0x01;   // then the ticks passed, 7 bits a byte, the lowest first
constexpr std::uint8_t kOtherInput = 0x00;  // then the input's kind, character code and scan code
constexpr std::uint8_t kMoreBits = 0x80;

bool isTypedCharacter(const Input& input) {
  const auto c = static_cast<char>(input.key.character);
  return input.kind == InputKind::Key && isPrintableAscii(c) && input.key == keys::character(c);
}

}  // namespace

CompactInputs::CompactInputs(std::span<const ScheduledInput> inputs) {
  for (const ScheduledInput& scheduled : inputs) push_back(scheduled);
}

void CompactInputs::push_back(const ScheduledInput& scheduled) {
  if (scheduled.tick < lastTick_) throw std::invalid_argument("an input scheduled before the one added last");
  if (scheduled.tick > lastTick_) {
    bytes_.push_back(kTickMoves);
    for (std::uint32_t passed = scheduled.tick - lastTick_; passed != 0; passed >>= 7) {
      const auto low = static_cast<std::uint8_t>(passed & 0x7F);
      bytes_.push_back(passed > 0x7F ? static_cast<std::uint8_t>(low | kMoreBits) : low);
    }
  }
  const Input& input = scheduled.input;
  if (isTypedCharacter(input)) {
    bytes_.push_back(input.key.character);
  } else {
    bytes_.insert(bytes_.end(),
                  {kOtherInput, static_cast<std::uint8_t>(input.kind), input.key.character, input.key.scanCode});
  }
  lastTick_ = scheduled.tick;
  ++count_;
}

CompactInputs::Iterator::Iterator(const std::uint8_t* at, const std::uint8_t* end) : next_(at), end_(end) { read(); }

CompactInputs::Iterator& CompactInputs::Iterator::operator++() {
  read();
  return *this;
}

void CompactInputs::Iterator::read() {
  while (next_ != end_ && *next_ == kTickMoves) {
    ++next_;
    std::uint32_t passed = 0;
    for (int shift = 0; next_ != end_; shift += 7) {
      const std::uint8_t byte = *next_++;
      passed |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
      if ((byte & kMoreBits) == 0) break;
    }
    current_.tick += passed;
  }
  at_ = next_;
  if (next_ == end_) return;
  if (*next_ == kOtherInput) {
    current_.input = Input{static_cast<InputKind>(next_[1]), Key{next_[2], next_[3]}};
    next_ += 4;
  } else {
    current_.input = Input{InputKind::Key, keys::character(static_cast<char>(*next_))};
    ++next_;
  }
}

}  // namespace kestovan
