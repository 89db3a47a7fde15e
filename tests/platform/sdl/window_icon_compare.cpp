// Checks the icon that a window shows (its _NET_WM_ICON, which window
// managers and task bars draw) against a PNG picture: the same size, the
// same colour at every pixel. Prints one line; exits 0 when they match, 1
// when they do not or the window has no icon, 2 on wrong arguments.
//
//   window_icon_compare WINDOW_ID ICON.png
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "support/png_reader.h"

namespace {

// The icon's width and height, then its pixels as ARGB, each in a long as
// Xlib hands 32-bit properties.
std::vector<unsigned long> iconOf(Display* display, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
  if (XGetWindowProperty(display, window, icon, 0, 1L << 24, False, XA_CARDINAL, &type, &format, &count, &left,
                         &data) != Success ||
      data == nullptr) {
    return {};
  }
  const auto* values = reinterpret_cast<const unsigned long*>(data);
  std::vector<unsigned long> result(values, values + (format == 32 ? count : 0));
  XFree(data);
  return result;
}

int report(bool matched, const char* what) {
  std::printf("window_icon_compare: %s %s\n", matched ? "match:" : "NO MATCH:", what);
  return matched ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_icon_compare WINDOW_ID ICON.png\n");
    return 2;
  }
  const auto expected = kestovan::testing::readPngAsRgb(argv[2]);
  Display* display = XOpenDisplay(nullptr);
  if (!expected || display == nullptr) {
    std::fprintf(stderr, "window_icon_compare: cannot read %s or open the display\n", argv[2]);
    return 2;
  }
  const std::vector<unsigned long> icon = iconOf(display, std::strtoul(argv[1], nullptr, 0));
  XCloseDisplay(display);
  if (icon.size() < 2) return report(false, "the window has no icon");
  const auto width = static_cast<int>(icon[0]);
  const auto height = static_cast<int>(icon[1]);
  if (width != expected->width || height != expected->height ||
      icon.size() < 2 + static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return report(false, "the window's icon is of another size");
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long argb = icon[2 + static_cast<std::size_t>(y * width + x)];
      if ((argb & 0xFFFFFFu) != expected->at(x, y)) return report(false, "a pixel of the window's icon differs");
    }
  }
  return report(true, "the window shows the icon");
}
