// kestovan: the game in its window.
#include <cstdio>
#include <exception>

#include "game/program.h"
#include "platform/sdl/sdl_device.h"

int main() {
  try {
    kestovan::sdl::SdlDevice device;
    return kestovan::runKestovan(device);
  } catch (const kestovan::sdl::WindowClosed&) {
    // Closing the window passes through runKestovan, which catches ProgramEnded alone, and counts
    // here as a normal end.
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kestovan: %s\n", error.what());
    return 1;
  }
}
