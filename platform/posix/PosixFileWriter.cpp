// A file being written through a file descriptor.
#include "PosixFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "FileErrors.h"
#include "PosixError.h"
#include "Utf.h"

namespace lorvane {

PosixFileWriter::PosixFileWriter(UniqueFd fd, std::u16string path)
    : fd_(std::move(fd)), path_(std::move(path)) {}

PosixFileWriter::PosixFileWriter(UniqueFd fd, std::u16string path, std::string newPath, UniqueFd held)
    : fd_(std::move(fd)), path_(std::move(path)), newPath_(std::move(newPath)), held_(std::move(held)) {}

PosixFileWriter::~PosixFileWriter() {
  if (!fd_.Valid() || newPath_.empty()) return;
  fd_.Reset();
  ::unlink(newPath_.c_str());
}

void PosixFileWriter::Write(const void* data, std::size_t size) {
  if (!fd_.Valid()) throw StreamWriteError();
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd_.Get(), bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) throw StreamWriteError();
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
}

void PosixFileWriter::Commit() {
  if (!fd_.Valid()) return;
  if (newPath_.empty()) {
    // A full disk may only show when the data are written out at close.
    if (::close(fd_.Release()) != 0 && errno != EINTR) throw StreamWriteError();
    return;
  }
  // On the disk before the name moves, so that a power loss leaves one whole file or the other.
  const bool synced = ::fsync(fd_.Get()) == 0;
  const int syncError = errno;
  fd_.Reset();
  if (!synced) {
    ::unlink(newPath_.c_str());
    throw CannotCreateFileError(path_, ErrnoMessage(syncError));
  }
  if (::rename(newPath_.c_str(), Utf16ToUtf8(path_).c_str()) != 0) {
    const int error = errno;
    ::unlink(newPath_.c_str());
    throw CannotCreateFileError(path_, ErrnoMessage(error));
  }
  held_.Reset();
  // The new name itself lives in the folder; without this a power loss may still bring back the old.
  const std::string::size_type slash = newPath_.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : newPath_.substr(0, slash);
  UniqueFd folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folderFd.Valid()) ::fsync(folderFd.Get());
}

}  // namespace lorvane
