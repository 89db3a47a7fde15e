// The calls on files that are the same on every system.
#include "platform/system/system_files.h"

#include <system_error>

namespace kestovan {

FileKind kindOfFile(const std::filesystem::path& file) {
  std::error_code error;
  switch (std::filesystem::status(file, error).type()) {
    case std::filesystem::file_type::regular:
      return FileKind::Regular;
    case std::filesystem::file_type::character:
      return FileKind::CharacterDevice;
    case std::filesystem::file_type::directory:
      return FileKind::Folder;
    case std::filesystem::file_type::fifo:
      return FileKind::Pipe;
    case std::filesystem::file_type::socket:
      return FileKind::Socket;
    case std::filesystem::file_type::block:
      return FileKind::BlockDevice;
    case std::filesystem::file_type::none:
    case std::filesystem::file_type::not_found:
      return FileKind::Missing;
    default:
      return FileKind::Other;
  }
}

std::filesystem::path pathFromText(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string textOfPath(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return {utf8.begin(), utf8.end()};
}

}  // namespace kestovan
