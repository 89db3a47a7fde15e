/*
 * Compares the files a command line names with the disk and with each other, and throws at the
 * first that cannot be used. namedFiles flattens the options into one list, checkTargets looks at
 * each output alone, and checkRoles looks at each pair through sameFile and isAFrame. Only the
 * name "-" counts as a standard stream here, so nameStandardOutputAsSuch has to run before
 * checkFiles for other names of standard output to be treated as one.
 */
#include "programs/replay/file_checks.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ascii/ascii_text.h"
#include "platform/files/output_file.h"
#include "platform/system/system_files.h"

namespace kestovan::replay {

namespace {

namespace fs = std::filesystem;

enum class Direction : std::uint8_t { Read, Written };

struct NamedFile {
  std::string_view option;
  fs::path path;
  Direction direction;

  // Only the bare name "-" matches; "./-" is an ordinary file.
  bool isStandardStream() const { return path == kStandardStream; }
};

std::vector<NamedFile> namedFiles(const CommandLine& commandLine) {
  const ReplaySettings& settings = commandLine.settings;
  std::vector<NamedFile> files;
  // Takes the path as auto because the key file is an optional string and the outputs are optional
  // paths. Options not given are left out of the list.
  const auto add = [&files](std::string_view option, const auto& path, Direction direction) {
    if (path) files.push_back({option, fs::path(*path), direction});
  };
  add("--keys", commandLine.keyFile, Direction::Read);
  add("--trace", settings.tracePath, Direction::Written);
  add("--frames", settings.framesDirectory, Direction::Written);
  add("--final", settings.finalPicturePath, Direction::Written);
  add("--gif", settings.gifPath, Direction::Written);
  return files;
}

// The file behind a name, when there is one. A standard stream counts only
// when it is a regular file: both streams may well be one terminal or pipe.
std::optional<FileIdentity> identityOf(const NamedFile& file) {
  if (!file.isStandardStream()) return identityOfFile(file.path);
  const int descriptor = file.direction == Direction::Read ? kStandardInput : kStandardOutput;
  if (kindOfOpenFile(descriptor) != FileKind::Regular) return std::nullopt;
  return identityOfOpenFile(descriptor);
}

// The name with links and "." and ".." resolved as far as it exists.
fs::path resolved(const fs::path& path) {
  std::error_code error;
  // Works for names that do not exist yet: with a folder "out", "out/../a.gif" and "a.gif" give
  // the same result. If it fails, the name is only made absolute and tidied as text, without
  // following links.
  fs::path result = fs::weakly_canonical(path, error);
  if (!error) return result;
  result = fs::absolute(path, error);
  return result.lexically_normal();
}

// The identity finds hard links and a stream redirected to a named file, but needs the file to
// exist. The resolved names cover outputs not yet created, such as "new.gif" and "./new.gif".
bool sameFile(const NamedFile& a, const NamedFile& b) {
  if (a.isStandardStream() && b.isStandardStream() && a.direction == b.direction) return true;
  const std::optional<FileIdentity> identityA = identityOf(a);
  // Two files without an identity would compare equal, hence the test that there is one.
  if (identityA && identityA == identityOf(b)) return true;
  return !a.isStandardStream() && !b.isStandardStream() && resolved(a.path) == resolved(b.path);
}

// Whether `file` has the name of a picture that --frames writes into `frames`.
bool isAFrame(const NamedFile& file, const NamedFile& frames) {
  const std::string name = textOfPath(file.path.filename());
  constexpr std::string_view kExtension = ".png";
  // The length test keeps out a bare ".png", whose empty stem would pass the digit test below.
  if (file.isStandardStream() || name.size() <= kExtension.size() || !name.ends_with(kExtension)) return false;
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  if (!std::all_of(name.begin(), name.end() - kExtension.size(), isDigit)) return false;
  // A bare "7.png" has no parent path, yet it lies in the current folder and clashes with
  // "--frames .".
  const fs::path folder = file.path.has_parent_path() ? file.path.parent_path() : fs::path(".");
  return sameFile({file.option, folder, file.direction}, frames);
}

// A folder that does not exist yet passes.
void refuseUnlessFolder(const fs::path& folder) {
  std::error_code error;
  if (fs::exists(folder, error) && !fs::is_directory(folder, error)) {
    throw ReplayError("cannot write the frames into " + shownText(textOfPath(folder), Shown::Whole) +
                      ": it is no folder");
  }
}

void checkTargets(const std::vector<NamedFile>& files) {
  for (const NamedFile& file : files) {
    if (file.direction == Direction::Read || file.isStandardStream()) continue;
    if (file.option == "--frames") {
      refuseUnlessFolder(file.path);
    } else {
      refuseUnlessOutputPlace(file.path);
    }
  }
}

void checkRoles(const std::vector<NamedFile>& files) {
  for (auto a = files.begin(); a != files.end(); ++a) {
    for (auto b = a + 1; b != files.end(); ++b) {
      const std::string options = std::string(a->option) + " and " + std::string(b->option);
      // Only --keys is read, so two streams of one direction are both standard output.
      if (a->isStandardStream() && b->isStandardStream() && a->direction == b->direction) {
        throw ReplayError(options + " both name standard output");
      }
      if (sameFile(*a, *b)) throw ReplayError(options + " name the same file");
      // Either of the pair may be --frames, so both orders are tried. The key file counts too:
      // "--keys out/7.png" is refused with "--frames out".
      for (const auto& [file, frames] : {std::pair{a, b}, std::pair{b, a}}) {
        if (frames->option == "--frames" && isAFrame(*file, *frames)) {
          throw ReplayError(std::string(file->option) + " names one of the pictures of --frames");
        }
      }
    }
  }
}

}  // namespace

void nameStandardOutputAsSuch(CommandLine& commandLine) {
  ReplaySettings& settings = commandLine.settings;
  // Pointers, so that the settings themselves are changed. The frames folder is left out, as it
  // cannot be a stream.
  for (auto* path : {&settings.tracePath, &settings.finalPicturePath, &settings.gifPath}) {
    if (*path && namesStandardOutput(**path)) *path = std::string(kStandardStream);
  }
}

void checkFiles(const CommandLine& commandLine) {
  const std::vector<NamedFile> files = namedFiles(commandLine);
  // Runs first, so an unusable output is reported ahead of a clash between two options.
  checkTargets(files);
  checkRoles(files);
}

}  // namespace kestovan::replay
