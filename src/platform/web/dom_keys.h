#pragma once

#include <cstdint>
#include <string_view>

#include "platform/shared/pc_keyboard.h"

namespace kestovan::web {

// A keydown event of the page as the browser reports it.
struct DomKeyEvent {
  std::string_view code;  // the key's place: "KeyA", "Digit2", "F1", "Numpad7", "ArrowLeft", ...
  std::string_view key;   // what it gives with the layout: "a", "%", "Enter", "Home", "Dead", ...
  bool shiftKey = false;
  bool ctrlKey = false;
  bool altKey = false;
  bool metaKey = false;
  bool altGraph = false;  // getModifierState("AltGraph")
  bool numLock = false;   // getModifierState("NumLock")
  bool repeat = false;
};

// Whose a key press is: the page's, kept from the browser (preventDefault),
// or the browser's, which acts on it as it always does.
enum class KeyOwner : std::uint8_t { Browser, Page };

struct PageKeyDown {
  KeyMeaning meaning;
  KeyOwner owner = KeyOwner::Browser;
};

// What a keydown means to the page. The page keeps the keys the game and its
// number entry act on (F1, Esc, Enter, the typed characters, the editing and
// cursor keys, Ctrl+C, Ctrl+U, Ctrl+Break) and Alt+Enter, its full screen;
// the browser keeps its own (F5, F12, its Ctrl and Alt combinations, anything
// with the Meta key), and the game never sees them. Shift, Ctrl and Alt on
// their own reach the game and stay the browser's.
PageKeyDown pageKeyDown(const DomKeyEvent& event);

}  // namespace kestovan::web
