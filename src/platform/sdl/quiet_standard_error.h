#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace kestovan::sdl {

// Standard error sent nowhere while it lives. The system libraries that SDL
// tries in turn (sound servers, display protocols) report each failure there
// in lines of their own, where one line of ours says it all.
class QuietStandardError {
 public:
  QuietStandardError() : saved_(dup(STDERR_FILENO)) {
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere >= 0) {
      dup2(nowhere, STDERR_FILENO);
      close(nowhere);
    }
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;
  ~QuietStandardError() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

}  // namespace kestovan::sdl
