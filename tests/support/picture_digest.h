#pragma once

#include <cstdint>
#include <span>

namespace kestovan::testing {

// A digest of a picture by what it shows: the 64-bit FNV-1a step, from its
// offset basis, over the width, the height and then each pixel's 0x00RRGGBB
// as one number, row by row from the top. One picture gives one digest
// however it was drawn, encoded or read back.
constexpr std::uint64_t pictureDigest(int width, int height, std::span<const std::uint32_t> pixels) {
  constexpr std::uint64_t kPrime = 1099511628211ULL;
  std::uint64_t digest = 14695981039346656037ULL;
  digest = (digest ^ static_cast<std::uint32_t>(width)) * kPrime;
  digest = (digest ^ static_cast<std::uint32_t>(height)) * kPrime;
  for (const std::uint32_t pixel : pixels) digest = (digest ^ pixel) * kPrime;
  return digest;
}

}  // namespace kestovan::testing
