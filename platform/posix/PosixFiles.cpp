// The files seam over POSIX file descriptors.
#include "PosixFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "FileErrors.h"
#include "PosixFileWriter.h"
#include "UniqueFd.h"
#include "Utf.h"

namespace lorvane {

namespace {

std::u16string Reason(int error) {
  return Utf8ToUtf16(std::strerror(error));
}

bool Lock(const UniqueFd& fd, int operation) {
  int result;
  do {
    result = ::flock(fd.Get(), operation | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

}  // namespace

std::u16string PosixFiles::ProgramPath() {
  std::vector<char> path(256);
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < path.size())
      return Utf8ToUtf16(std::string_view(path.data(), static_cast<std::size_t>(length)));
    path.resize(path.size() * 2);
  }
}

std::optional<std::string> PosixFiles::ReadAll(std::u16string_view pathView) {
  const std::u16string path(pathView);
  UniqueFd fd(::open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return std::nullopt;
    throw CannotOpenFileError(path, Reason(error));
  }
  if (!Lock(fd, LOCK_SH)) throw CannotOpenFileError(path, Reason(errno));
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
    if (got < 0) throw CannotOpenFileError(path, Reason(errno));
    content.resize(used + static_cast<std::size_t>(got));
    if (got == 0) return content;
  }
}

std::unique_ptr<FileWriter> PosixFiles::Create(std::u16string_view pathView) {
  std::u16string path(pathView);
  // Not truncated at opening: a file that another program holds stays as it is.
  UniqueFd fd(::open(Utf16ToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
  if (!fd.Valid()) throw CannotCreateFileError(path, Reason(errno));
  if (!Lock(fd, LOCK_EX)) throw CannotCreateFileError(path, Reason(errno));
  // Devices and pipes have nothing to empty.
  struct stat status {};
  if (::fstat(fd.Get(), &status) == 0 && S_ISREG(status.st_mode) && ::ftruncate(fd.Get(), 0) != 0)
    throw CannotCreateFileError(path, Reason(errno));
  return std::make_unique<PosixFileWriter>(std::move(fd), std::move(path));
}

std::unique_ptr<FileWriter> PosixFiles::Replace(std::u16string_view pathView) {
  std::u16string path(pathView);
  const std::string target = Utf16ToUtf8(path);
  // The old file, if any, is held until the new one takes its name, as Windows would hold it.
  UniqueFd held(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
  if (held.Valid() && !Lock(held, LOCK_EX)) throw CannotCreateFileError(path, Reason(errno));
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
    if (error != EEXIST || attempt == 100) throw CannotCreateFileError(path, Reason(error));
  }
}

std::unique_ptr<Files> CreateSystemFiles() {
  return std::make_unique<PosixFiles>();
}

}  // namespace lorvane
