#pragma once

#include <SDL_keyboard.h>

#include <string_view>
#include <vector>

#include "platform/shared/pc_keyboard.h"

namespace kestovan::sdl {

// Turns SDL's key and text events into the PC BIOS's keystrokes. Printable
// characters come from the text events, so that keyboard layouts work; the
// key events give the keys that type no text (Enter, Esc, the function and
// cursor keys, Ctrl and Alt combinations).
class KeyTranslator {
 public:
  KeyMeaning keyDown(const SDL_Keysym& key, bool repeated);
  // The characters of a text event, those without a code page 437 code left
  // out. The text that an Alt combination typed is dropped: the combination
  // itself was the keystroke.
  std::vector<Key> text(std::string_view utf8);
  // The window lost the keyboard: a combination under way is forgotten.
  void reset() { dropNextText_ = false; }

 private:
  bool dropNextText_ = false;
};

}  // namespace kestovan::sdl
