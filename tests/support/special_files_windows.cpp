#include "support/file_size_limit.h"
#include "support/special_files.h"

namespace kestovan::testing {

// Windows keeps its pipes and devices out of the folders of files.
bool makePipe(const std::filesystem::path& /*file*/) { return false; }

bool makeBlockDevice(const std::filesystem::path& /*file*/) { return false; }

FileSizeLimit::FileSizeLimit(std::uint64_t /*bytes*/) {}

FileSizeLimit::~FileSizeLimit() = default;

}  // namespace kestovan::testing
