// A file being written through a Win32 file handle.
#include "Win32FileWriter.h"

#include <algorithm>
#include <utility>

#include "FileErrors.h"
#include "SystemMessage.h"
#include "WideText.h"

namespace lorvane {

using win32::WidePtr;

Win32FileWriter::Win32FileWriter(win32::UniqueFile file, std::u16string path)
    : file_(std::move(file)), path_(std::move(path)) {}

Win32FileWriter::Win32FileWriter(win32::UniqueFile file, std::u16string path, std::u16string newPath)
    : file_(std::move(file)), path_(std::move(path)), newPath_(std::move(newPath)) {}

Win32FileWriter::~Win32FileWriter() {
  if (!file_ || newPath_.empty()) return;
  file_.Reset();
  ::DeleteFileW(WidePtr(newPath_));
}

void Win32FileWriter::Write(const void* data, std::size_t size) {
  if (!file_) throw StreamWriteError();
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // WriteFile counts in 32 bits; a gigabyte at a time stays well inside.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, DWORD{1} << 30));
    DWORD written = 0;
    if (!::WriteFile(file_.Get(), bytes, chunk, &written, nullptr) || written != chunk)
      throw StreamWriteError();
    bytes += chunk;
    size -= chunk;
  }
}

void Win32FileWriter::Commit() {
  if (!file_) return;
  if (newPath_.empty()) {
    file_.Reset();
    return;
  }
  // On the disk before the name moves, so that a power loss leaves one whole file or the other.
  if (!::FlushFileBuffers(file_.Get())) {
    const DWORD error = ::GetLastError();
    file_.Reset();
    ::DeleteFileW(WidePtr(newPath_));
    throw CannotCreateFileError(path_, SystemMessage(error));
  }
  file_.Reset();
  if (!::MoveFileExW(WidePtr(newPath_), WidePtr(path_), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = ::GetLastError();
    ::DeleteFileW(WidePtr(newPath_));
    throw CannotCreateFileError(path_, SystemMessage(error));
  }
}

}  // namespace lorvane
