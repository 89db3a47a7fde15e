#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kestovan::speech {

// Whether a thing said cuts short what is being said, and what waits to be
// said, or follows it.
enum class Interrupt : std::uint8_t { No, Yes };

// Where words leave the program to be spoken: the one seam between the
// words and the world outside, which tests take the place of.
class Voice {
 public:
  virtual ~Voice() = default;
  // Speaks `text` once what was said before it has been, or at once with
  // Interrupt::Yes, cutting that short. Never throws; a voice that cannot
  // speak stays silent.
  virtual void say(std::string_view text, Interrupt interrupt) = 0;
};

// A connection to the speech server of the player's session (speech-
// dispatcher), which speaks in the player's own voice, rate and language as
// the player's settings of that server give them: nothing of them is set
// here. Nothing when no server can be reached, and `problem` says why in a
// few words.
std::unique_ptr<Voice> connectToSpeechServer(std::string& problem);

}  // namespace kestovan::speech
