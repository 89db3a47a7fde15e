#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/sdl/picture_layout.h"

namespace kestovan::sdl {

// The window never gets smaller than the picture at 4:3; a larger one than
// the largest is a mistake.
inline constexpr Size kSmallestWindow{320, 240};
inline constexpr Size kLargestWindow{16384, 16384};

enum class WindowMode : std::uint8_t { Windowed, FullScreen };
enum class Sound : std::uint8_t { On, Muted };

// A square picture for the window's icon: `size` x `size` colours as
// 0x00RRGGBB, row by row from the top.
struct WindowIcon {
  int size = 0;
  std::vector<std::uint32_t> pixels;
};

// What a player may choose of the window, before it opens, and the icon it
// shows.
struct WindowSettings {
  WindowMode mode = WindowMode::Windowed;
  // The size of the window, out of full screen; by default the largest 4:3
  // size that fits the desktop, up to 1280 x 960.
  std::optional<Size> size;
  Sound sound = Sound::On;
  // The PC timer runs this many times as fast as the real one.
  std::uint32_t clockSpeed = 1;
  // None leaves the system's own.
  std::optional<WindowIcon> icon;
};

// What the player changed of the window while the game ran: full screen or
// not (Alt+Enter), the window's size, or both, each once it has stood for a
// moment, and whatever had not yet when the window goes.
struct WindowChange {
  std::optional<WindowMode> mode;
  std::optional<Size> size;
};
using WindowChanged = std::function<void(const WindowChange&)>;

}  // namespace kestovan::sdl
