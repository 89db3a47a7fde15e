// X errors under the game's handler, on a display of their own (the test runs
// on an Xvfb of its own; without a display it is skipped).
#include "platform/sdl/x11_errors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "support/case_name.h"

// After GoogleTest, whose headers Xlib's macros (None, Bool, Status) would break.
#include <X11/Xlib.h>

namespace kestovan::sdl {
namespace {

using testing::CaseName;

// Two connections to the display, as SDL keeps them, and a window of the
// first one that is already gone.
struct Connections {
  Display* first = nullptr;
  Display* second = nullptr;
  Window gone = 0;
};

struct XErrorCase {
  const char* name;
  void (*request)(const Connections& connections);
  int exitCode;
  const char* output;  // what standard error holds, as a regular expression
};

void messageToTheGoneWindow(const Connections& connections) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = connections.gone;
  event.xclient.format = 8;
  XSendEvent(connections.second, connections.gone, False, NoEventMask, &event);
}

void mapTheGoneWindow(const Connections& connections) { XMapWindow(connections.first, connections.gone); }

void nameOfNoAtom(const Connections& connections) { XFree(XGetAtomName(connections.second, None)); }

const XErrorCase kCases[] = {
    {"message_to_a_gone_window_passes", messageToTheGoneWindow, 0, "^$"},
    {"other_request_on_a_gone_window_ends_with_1", mapTheGoneWindow, 1, "BadWindow"},
    {"other_error_ends_with_1", nameOfNoAtom, 1, "BadAtom"},
};

void PrintTo(const XErrorCase& errorCase, std::ostream* out) { *out << errorCase.name; }

class X11ErrorsTest : public ::testing::TestWithParam<XErrorCase> {};

[[noreturn]] void runRequest(const XErrorCase& errorCase) {
  letMessagesToGoneWindowsPass();
  Connections connections{XOpenDisplay(nullptr), XOpenDisplay(nullptr), 0};
  if (connections.first == nullptr || connections.second == nullptr) std::exit(3);
  connections.gone = XCreateSimpleWindow(connections.first, DefaultRootWindow(connections.first), 0, 0, 8, 8, 0, 0, 0);
  XDestroyWindow(connections.first, connections.gone);
  XSync(connections.first, False);
  errorCase.request(connections);
  XSync(connections.second, False);
  XSync(connections.first, False);
  std::exit(0);
}

TEST_P(X11ErrorsTest, EndsTheProgramOnlyWhenItShould) {
  Display* probe = XOpenDisplay(nullptr);
  if (probe == nullptr) GTEST_SKIP() << "no display";
  // Held open while the request runs: an X server that loses its last
  // client starts afresh, and refuses the next one meanwhile.
  EXPECT_EXIT(runRequest(GetParam()), ::testing::ExitedWithCode(GetParam().exitCode), GetParam().output);
  XCloseDisplay(probe);
}

INSTANTIATE_TEST_SUITE_P(X11Errors, X11ErrorsTest, ::testing::ValuesIn(kCases), CaseName{});

}  // namespace
}  // namespace kestovan::sdl
