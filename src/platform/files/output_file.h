#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace kestovan {

// A file that could not be written; what() names it and says why.
class FileWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws FileWriteError when `target` exists and can hold no output (a
// folder, a pipe, a socket, a block device): writing an output must never
// take the place of anything but an earlier file. A character device
// (/dev/null, a terminal) is written as it is.
void refuseUnlessOutputPlace(const std::filesystem::path& target);

// "" when the open descriptor is a regular file; else what it is ("it is a
// pipe"), or why that cannot be told.
std::string problemUnlessRegularFile(int descriptor);

// Writes standard output instead of a file.
struct StandardOutput {};

// An output file that is written whole or not at all. The bytes go to a new
// file beside the target, which takes the target's place in commit(), once
// every byte has been written and the file closed; until then, and after any
// failure, the target stays exactly as it was and the new file is removed
// when the object goes. A link has the file it names replaced, or made; an
// existing file's permissions carry over to the new one.
//
// Standard output and a character device (/dev/null, a terminal) are written
// as the bytes come: they have no place beside them, and are never replaced
// or removed.
class OutputFile {
 public:
  // Throws FileWriteError when the target can hold no output or the new file
  // cannot be made.
  explicit OutputFile(const std::filesystem::path& target);
  explicit OutputFile(StandardOutput);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  std::ostream& stream() { return stream_; }
  // The file as messages name it.
  const std::string& name() const { return name_; }

  // Writes what is buffered and closes the file. Throws FileWriteError when
  // anything written so far did not reach it.
  void close();

  // Closes the file if that is not done yet, then puts it in the target's
  // place. Throws FileWriteError.
  void commit();

  // Throws FileWriteError for a failure that a library writing to stream()
  // reported as `reason`; the system's own reason wins where a write failed.
  [[noreturn]] void fail(std::string_view reason) const;

 private:
  // The stream's bytes, written to a file descriptor in large blocks.
  class DescriptorBuffer final : public std::streambuf {
   public:
    DescriptorBuffer();
    void attach(int descriptor) { descriptor_ = descriptor; }
    // Writes what is buffered; false once any write has failed.
    bool flush();
    // The errno of the first failed write, or 0.
    int error() const { return error_; }

   protected:
    int_type overflow(int_type c) override;
    int sync() override { return flush() ? 0 : -1; }

   private:
    int descriptor_ = -1;
    int error_ = 0;
    std::vector<char> buffer_;
  };

  void openDevice();
  void openTemporary();

  std::string name_;
  std::filesystem::path target_;     // the file to replace, links followed; empty for standard output
  std::filesystem::path temporary_;  // the new file beside it; empty where the target is written directly
  int descriptor_ = -1;
  bool ownsDescriptor_ = false;
  bool committed_ = false;
  DescriptorBuffer buffer_;
  std::ostream stream_{&buffer_};
};

// Writes `bytes` as the whole of `target`, as OutputFile does. Throws
// FileWriteError.
void writeWholeFile(const std::filesystem::path& target, std::string_view bytes);

// A file written in place, a line at a time: each line goes to the system as
// it is written, so that the file holds every whole line written even when
// the program is killed. One writer at a time: it holds a lock on the file
// while it lives. Like OutputFile it takes the place of nothing but a
// regular file, or a link to one (the file it names is written, or made),
// and writes a character device as it is.
//
// A file whose name stops leading to it while it is written (removed, or
// another file put in its place) would take its lines with it: after each
// line the name is looked at again, and once it leads elsewhere every line,
// those before and those to come, goes into a new file beside it instead
// (keptIn()).
class LineByLineFile {
 public:
  // Opens the target, making it when it is missing, and leaves what it holds
  // until start(). Throws FileWriteError when the target can hold no output,
  // cannot be opened for writing, or is being written by another
  // LineByLineFile, in this program or another.
  explicit LineByLineFile(const std::filesystem::path& target);
  // Writes standard output as it is, whatever it goes to (a file that the
  // shell opened, a pipe, a terminal), never emptied and having no name to
  // look at; a regular file there is locked as a named one is.
  explicit LineByLineFile(StandardOutput);
  LineByLineFile(const LineByLineFile&) = delete;
  LineByLineFile& operator=(const LineByLineFile&) = delete;
  // Closes the file; one that it made and wrote no line into is removed
  // again.
  ~LineByLineFile();

  // Empties the file for the lines to come. Throws FileWriteError.
  void start();
  // Writes the line and its line end. Throws FileWriteError, and takes back
  // what it wrote of a line that did not go whole; also when the target's
  // name no longer leads to the file and no file beside it can be made.
  void writeLine(std::string_view line);

  // The new file beside the target that holds the lines instead, once the
  // target's name no longer led to the file written; nothing before.
  const std::optional<std::string>& keptIn() const { return keptIn_; }

 private:
  bool nameLeadsToTheFile() const;
  void keepBeside();

  std::string name_;
  std::filesystem::path target_;
  int descriptor_ = -1;
  bool made_ = false;
  bool device_ = false;  // a character device or standard output, written as it is
  bool standardOutput_ = false;
  std::string lines_;  // every line written, for a file beside the target
  std::optional<std::string> keptIn_;
};

// Whether `path` is another name of standard output (/dev/stdout, or the
// file that standard output goes into): the same file, device or pipe.
bool namesStandardOutput(const std::filesystem::path& path);

// Writes all of `bytes` to an open descriptor, again where a write was
// interrupted or took only a part; the errno of a failure, or 0.
int writeToDescriptor(int descriptor, std::string_view bytes);

// A standard stream (0, 1 or 2) left closed would be taken by the next file
// opened, and what is meant for the stream would land in that file:
// /dev/null takes its place instead. Whether it was closed.
bool holdPlaceIfClosed(int descriptor);

}  // namespace kestovan
