/*
 * Makes pipes and block devices through POSIX calls and lowers the process's file size limit while
 * a FileSizeLimit lives.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>

#include "support/file_size_limit.h"
#include "support/special_files.h"

namespace kestovan::testing {

bool makePipe(const std::filesystem::path& file) { return ::mkfifo(file.c_str(), 0600) == 0; }

bool makeBlockDevice(const std::filesystem::path& file) {
  return ::geteuid() == 0 && ::mknod(file.c_str(), S_IFBLK | 0600, makedev(7, 0)) == 0;
}

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) : holds_(true) {
  // Ignored before the limit drops, because the signal's default action ends the process.
  previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  ::getrlimit(RLIMIT_FSIZE, &previous);
  previous_ = previous.rlim_cur;
  previousMaximum_ = previous.rlim_max;
  // Only the soft limit is lowered; with the hard limit kept, the destructor can raise it again
  // without privileges.
  const rlimit limited{static_cast<rlim_t>(bytes), previous.rlim_max};
  ::setrlimit(RLIMIT_FSIZE, &limited);
}

FileSizeLimit::~FileSizeLimit() {
  const rlimit previous{static_cast<rlim_t>(previous_), static_cast<rlim_t>(previousMaximum_)};
  ::setrlimit(RLIMIT_FSIZE, &previous);
  // Restored last, once the old limit is back.
  std::signal(SIGXFSZ, previousSignal_);
}

}  // namespace kestovan::testing
