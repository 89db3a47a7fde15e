/*
 * Copies the arguments after the first; `argc` must be at least 1.
 */
#include "platform/system/program_arguments.h"

namespace kestovan {

std::vector<std::string> programArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

}  // namespace kestovan
