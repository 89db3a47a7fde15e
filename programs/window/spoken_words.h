#pragma once

#include <string>
#include <string_view>

#include "platform/speech/voice.h"
#include "words/picture_words.h"

namespace kestovan {

// The game's words for the window's speech: everything the words tell, the
// text screens' words too, said by `voice`; where the words cut short what
// was said before them, the voice does.
PictureWords spokenWords(speech::Voice& voice);

// Words as they are said: the lines of a text screen one sentence each, a
// full stop after each line that ends without one of its own.
std::string spokenText(std::string_view text);

}  // namespace kestovan
