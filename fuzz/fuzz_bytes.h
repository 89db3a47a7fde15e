#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

#include "platform/screen/input.h"

namespace kestovan::fuzz {

// Reads a fuzzer's input front to back, so that a seed file reads in the
// order it was written. Past the end every value is 0.
class FuzzBytes {
 public:
  FuzzBytes(const std::uint8_t* data, std::size_t size) : bytes_(data, size) {}

  bool empty() const { return at_ == bytes_.size(); }

  std::uint8_t byte() { return empty() ? 0 : bytes_[at_++]; }

  std::uint16_t word() {
    const std::uint16_t low = byte();
    return static_cast<std::uint16_t>(low | (byte() << 8));
  }

  // Any single at all, NaNs, infinities and huge values included.
  float anyFloat() {
    const std::uint32_t low = word();
    return std::bit_cast<float>(low | (static_cast<std::uint32_t>(word()) << 16));
  }

  // A keystroke: a non-zero byte is an ordinary key with that character
  // code; 0 starts an extended key whose scan code is the next byte (0, 0 is
  // Ctrl+Break).
  Key key() {
    const std::uint8_t character = byte();
    if (character != 0) return Key{character, 0};
    return Key{0, byte()};
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// A finding: stops the fuzzer with a message it keeps beside the input.
[[noreturn]] inline void finding(std::string_view what) {
  std::fwrite(what.data(), 1, what.size(), stderr);
  std::fputc('\n', stderr);
  std::abort();
}

}  // namespace kestovan::fuzz
