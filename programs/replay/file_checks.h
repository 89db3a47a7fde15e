#pragma once

#include "programs/replay/command_line.h"

namespace kestovan::replay {

// Refuses, before anything runs, the files of a command line that the run
// cannot use as asked: an output that exists and is no regular file (for
// --frames, no folder), two options that name the same file (by one name or
// two, or through a link) or both standard output, and a file named like
// one of the pictures in the --frames folder. Throws ReplayError or
// FileWriteError with the line that says why.
void checkFiles(const CommandLine& commandLine);

// An output named by another name of standard output (/dev/stdout, or the
// file that standard output goes into) is taken as "-", so that it is written
// there and the summary line goes where it cannot be lost.
void nameStandardOutputAsSuch(CommandLine& commandLine);

}  // namespace kestovan::replay
