/*
 * Hands each told text to the voice, its line breaks turned into sentence breaks.
 */
#include "programs/window/spoken_words.h"

namespace kestovan {

std::string spokenText(std::string_view text) {
  constexpr std::string_view kSentenceEnds = ".!?:";
  std::string spoken;
  for (const char c : text) {
    if (c != '\n') {
      spoken += c;
    } else {
      // The empty check must precede back(); "Wind:\nAngle" gives "Wind: Angle", "A\nB" gives "A.
      // B".
      spoken += !spoken.empty() && kSentenceEnds.find(spoken.back()) != std::string_view::npos ? " " : ". ";
    }
  }
  return spoken;
}

PictureWords spokenWords(speech::Voice& voice) {
  // The callback keeps a reference, so `voice` must outlive it.
  return PictureWords([&voice](const Told& told) {
    voice.say(spokenText(told.text), told.cut == Cut::Yes ? speech::Interrupt::Yes : speech::Interrupt::No);
  });
}

}  // namespace kestovan
