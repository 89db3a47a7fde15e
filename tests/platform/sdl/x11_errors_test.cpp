// X errors under the game's handler, on a display of their own (the test runs
// on an Xvfb of its own; without a display it is skipped).
#include "platform/sdl/x11_errors.h"

#include <gtest/gtest.h>

#include <cstdint>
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

enum class Watched : std::uint8_t { No, Yes };

// The exit code of a request that passed and found the watched window gone.
constexpr int kNotedGone = 4;

struct XErrorCase {
  const char* name;
  void (*request)(const Connections& connections);
  int exitCode;
  const char* output;  // what standard error holds, as a regular expression
  Watched watched = Watched::No;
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
    {"request_on_the_watched_window_gone_passes_and_is_noted", mapTheGoneWindow, kNotedGone, "^$", Watched::Yes},
    {"other_error_with_a_window_watched_ends_with_1", nameOfNoAtom, 1, "BadAtom", Watched::Yes},
};

void PrintTo(const XErrorCase& errorCase, std::ostream* out) { *out << errorCase.name; }

class X11ErrorsTest : public ::testing::TestWithParam<XErrorCase> {};

[[noreturn]] void runRequest(const XErrorCase& errorCase) {
  letMessagesToGoneWindowsPass();
  Connections connections{XOpenDisplay(nullptr), XOpenDisplay(nullptr), 0};
  if (connections.first == nullptr || connections.second == nullptr) std::exit(3);
  connections.gone = XCreateSimpleWindow(connections.first, DefaultRootWindow(connections.first), 0, 0, 8, 8, 0, 0, 0);
  if (errorCase.watched == Watched::Yes) watchForDestruction(connections.gone);
  // Destroyed by another client, as xdotool windowclose does.
  XSync(connections.first, False);
  XDestroyWindow(connections.second, connections.gone);
  XSync(connections.second, False);
  XSync(connections.first, False);
  errorCase.request(connections);
  XSync(connections.second, False);
  XSync(connections.first, False);
  std::exit(watchedWindowGone() ? kNotedGone : 0);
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
