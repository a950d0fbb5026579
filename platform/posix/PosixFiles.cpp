// The files seam over POSIX file descriptors.
#include "PosixFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "FileErrors.h"
#include "PosixError.h"
#include "PosixFileWriter.h"
#include "ProgramPath.h"
#include "UniqueFd.h"
#include "Utf.h"

namespace lorvane {

namespace {

bool Lock(const UniqueFd& fd, int operation) {
  int result;
  do {
    result = ::flock(fd.Get(), operation | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

}  // namespace

std::u16string PosixFiles::ProgramPath() {
  return Utf8ToUtf16(posix::ProgramPath());
}

std::optional<std::string> PosixFiles::ReadAll(std::u16string_view pathView) {
  const std::u16string path(pathView);
  UniqueFd fd(::open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return std::nullopt;
    throw CannotOpenFileError(path, ErrnoMessage(error));
  }
  if (!Lock(fd, LOCK_SH)) throw CannotOpenFileError(path, ErrnoMessage(errno));
  std::string content;
  constexpr std::size_t kChunk = 1 << 20;
  for (;;) {
    const std::size_t used = content.size();
    content.resize(used + kChunk);
    const ssize_t got = ::read(fd.Get(), content.data() + used, kChunk);
    if (got < 0 && errno == EINTR) {
      content.resize(used);
      continue;
    }
    if (got < 0) throw CannotOpenFileError(path, ErrnoMessage(errno));
    content.resize(used + static_cast<std::size_t>(got));
    if (got == 0) return content;
  }
}

std::unique_ptr<FileWriter> PosixFiles::Create(std::u16string_view pathView) {
  std::u16string path(pathView);
  // Not truncated at opening: a file that another program holds stays as it is.
  UniqueFd fd(::open(Utf16ToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
  if (!fd.Valid()) throw CannotCreateFileError(path, ErrnoMessage(errno));
  if (!Lock(fd, LOCK_EX)) throw CannotCreateFileError(path, ErrnoMessage(errno));
  // Devices and pipes have nothing to empty.
  struct stat status {};
  if (::fstat(fd.Get(), &status) == 0 && S_ISREG(status.st_mode) && ::ftruncate(fd.Get(), 0) != 0)
    throw CannotCreateFileError(path, ErrnoMessage(errno));
  return std::make_unique<PosixFileWriter>(std::move(fd), std::move(path));
}

std::unique_ptr<FileWriter> PosixFiles::Replace(std::u16string_view pathView) {
  std::u16string path(pathView);
  const std::string target = Utf16ToUtf8(path);
  // The old file, if any, is held until the new one takes its name, as Windows would hold it.
  UniqueFd held(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
  if (held.Valid() && !Lock(held, LOCK_EX)) throw CannotCreateFileError(path, ErrnoMessage(errno));
  // A name of its own for each writer, so that two programs replacing one file never share a new file.
  static std::atomic<unsigned> counter = 0;
  const std::string stem = target + "." + std::to_string(::getpid()) + ".";
  for (int attempt = 0;; ++attempt) {
    std::string newPath = stem + std::to_string(counter++) + ".tmp";
    UniqueFd fd(::open(newPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.Valid())
      return std::make_unique<PosixFileWriter>(std::move(fd), std::move(path), std::move(newPath),
                                               std::move(held));
    const int error = errno;
    if (error != EEXIST || attempt == 100) throw CannotCreateFileError(path, ErrnoMessage(error));
  }
}

std::unique_ptr<Files> CreateSystemFiles() {
  return std::make_unique<PosixFiles>();
}

}  // namespace lorvane
