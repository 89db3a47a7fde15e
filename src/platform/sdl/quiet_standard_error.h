#pragma once

#include "platform/system/system_files.h"

namespace kestovan::sdl {

// Standard error sent nowhere while it lives. The system libraries that SDL
// tries in turn (sound servers, display protocols) report each failure there
// in lines of their own, where one line of ours says it all.
class QuietStandardError {
 public:
  QuietStandardError() : saved_(duplicateFile(kStandardError)) {
    const int nowhere = openFile(nullDevice(), OpenFor::WritingExisting);
    if (nowhere >= 0) {
      duplicateOnto(nowhere, kStandardError);
      closeFile(nowhere);
    }
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;
  ~QuietStandardError() {
    if (saved_ < 0) return;
    duplicateOnto(saved_, kStandardError);
    closeFile(saved_);
  }

 private:
  int saved_;
};

}  // namespace kestovan::sdl
