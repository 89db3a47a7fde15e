#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
#include <vector>

#include "platform/screen/input.h"

namespace kestovan {

// An input that enters the keyboard at a tick counted from the program's
// start.
struct ScheduledInput {
  std::uint32_t tick = 0;
  Input input;

  friend bool operator==(const ScheduledInput&, const ScheduledInput&) = default;
};

// Inputs in tick order, as a key file holds them, in a few bytes each: one
// for a typed printable character, four for any other input, and a few more
// where the tick moves on. So a schedule takes no more memory than the text
// of its key file, whatever the file holds.
class CompactInputs {
 public:
  // Goes through the inputs in order, each read back as a ScheduledInput.
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = ScheduledInput;
    using difference_type = std::ptrdiff_t;
    using pointer = const ScheduledInput*;
    using reference = const ScheduledInput&;

    Iterator() = default;
    reference operator*() const { return current_; }
    pointer operator->() const { return &current_; }
    Iterator& operator++();
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    // Iterators of one list are equal where they stand at the same input.
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }

   private:
    friend class CompactInputs;
    Iterator(const std::uint8_t* at, const std::uint8_t* end);
    // The iterator past the last input.
    explicit Iterator(const std::uint8_t* end) : at_(end), next_(end), end_(end) {}
    // Reads the input at at_ into current_, past the tick's moves before it.
    void read();

    const std::uint8_t* at_ = nullptr;  // the current input's first byte, or the end
    const std::uint8_t* next_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    ScheduledInput current_;
  };

  CompactInputs() = default;
  explicit CompactInputs(std::span<const ScheduledInput> inputs);
  CompactInputs(std::initializer_list<ScheduledInput> inputs)
      : CompactInputs(std::span<const ScheduledInput>(inputs.begin(), inputs.size())) {}

  // Adds an input after the others. Throws std::invalid_argument when its
  // tick comes before the last one's.
  void push_back(const ScheduledInput& scheduled);

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // The tick of the last input; 0 without any.
  std::uint32_t lastTick() const { return lastTick_; }

  // Valid as long as the list is not changed; a move keeps them valid.
  Iterator begin() const { return {bytes_.data(), bytes_.data() + bytes_.size()}; }
  Iterator end() const { return Iterator(bytes_.data() + bytes_.size()); }

  friend bool operator==(const CompactInputs&, const CompactInputs&) = default;

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t count_ = 0;
  std::uint32_t lastTick_ = 0;
};

}  // namespace kestovan
