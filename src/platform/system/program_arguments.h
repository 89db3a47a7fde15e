#pragma once

#include <string>
#include <vector>

namespace kestovan {

// The program's arguments after its name, as UTF-8: on POSIX systems as
// main() has them; on Windows from the wide command line, since main()'s are
// in the local code page, which cannot hold every file's name.
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace kestovan
