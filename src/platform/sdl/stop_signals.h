#pragma once

namespace kestovan::sdl {

// On POSIX systems (stop_signals.cpp, with the X server's calls), and on
// Windows SIGINT, SIGTERM and SIGBREAK without a display server to ask
// (stop_signals_windows.cpp):
//
// SIGINT, SIGTERM and SIGHUP, each but one ignored from the program's start
// (a background job's SIGINT, nohup's SIGHUP), caught from this call on:
// each asks the program to stop, which stopAsked() tells from then on.
// Called before SDL's video starts, which then leaves them to this.
void catchStopSignals();
bool stopAsked();

// Waits until the X server that DISPLAY names has answered a connection, or
// refused it, as SDL's own connection would wait on it, but within reach of
// a stop: false when stopAsked() came first. A server that takes the
// connection and never answers keeps SDL waiting where no signal reaches it.
bool displayAnswered();

// Whether the environment names a display for SDL's windows (DISPLAY or
// WAYLAND_DISPLAY); always where windows need no display named.
bool displayServerNamed();

}  // namespace kestovan::sdl
