// The files seam over the Win32 file API.
#include "Win32Files.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "FileErrors.h"
#include "ProgramPath.h"
#include "SystemMessage.h"
#include "UniqueHandle.h"
#include "WideText.h"
#include "Win32FileWriter.h"

namespace lorvane {

namespace {

win32::UniqueFile OpenFile(const std::u16string& path, DWORD access, DWORD share, DWORD disposition) {
  HANDLE handle = ::CreateFileW(win32::WidePtr(path), access, share, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  return win32::UniqueFile(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

std::u16string Hex(unsigned long long value) {
  std::u16string text;
  do {
    text.insert(text.begin(), u"0123456789abcdef"[value % 16]);
    value /= 16;
  } while (value != 0);
  return text;
}

}  // namespace

std::u16string Win32Files::ProgramPath() {
  return win32::ProgramPath();
}

std::optional<std::string> Win32Files::ReadAll(std::u16string_view pathView) {
  const std::u16string path(pathView);
  win32::UniqueFile file = OpenFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (!file) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
    throw CannotOpenFileError(path, SystemMessage(error));
  }
  std::string content;
  LARGE_INTEGER size{};
  if (::GetFileSizeEx(file.Get(), &size) && size.QuadPart > 0)
    content.reserve(static_cast<std::size_t>(size.QuadPart));
  // Read to the end rather than to the size asked first: the size is only a hint for the buffer.
  constexpr DWORD kChunk = 1 << 20;
  for (;;) {
    const std::size_t used = content.size();
    content.resize(used + kChunk);
    DWORD read = 0;
    if (!::ReadFile(file.Get(), content.data() + used, kChunk, &read, nullptr)) {
      const DWORD error = ::GetLastError();
      throw CannotOpenFileError(path, SystemMessage(error));
    }
    content.resize(used + read);
    if (read == 0) return content;
  }
}

std::unique_ptr<FileWriter> Win32Files::Create(std::u16string_view pathView) {
  std::u16string path(pathView);
  win32::UniqueFile file = OpenFile(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
  if (!file) throw CannotCreateFileError(path, SystemMessage(::GetLastError()));
  return std::make_unique<Win32FileWriter>(std::move(file), std::move(path));
}

std::unique_ptr<FileWriter> Win32Files::Replace(std::u16string_view pathView) {
  std::u16string path(pathView);
  // Moving a file over a read-only one is refused by Windows but not by every system that runs
  // this program (Wine replaces it): asked here, a read-only file is kept alike everywhere.
  const DWORD attributes = ::GetFileAttributesW(win32::WidePtr(path));
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
    throw CannotCreateFileError(path, SystemMessage(ERROR_ACCESS_DENIED));
  // A name of its own for each writer, so that two programs replacing one file never share a new file.
  static std::atomic<unsigned> counter = 0;
  const std::u16string stem = path + u"." + Hex(::GetCurrentProcessId()) + u".";
  for (int attempt = 0;; ++attempt) {
    std::u16string newPath = stem + Hex(counter++) + u".tmp";
    win32::UniqueFile file = OpenFile(newPath, GENERIC_WRITE, 0, CREATE_NEW);
    if (file) return std::make_unique<Win32FileWriter>(std::move(file), std::move(path), std::move(newPath));
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS || attempt == 100) throw CannotCreateFileError(path, SystemMessage(error));
  }
}

std::unique_ptr<Files> CreateSystemFiles() {
  return std::make_unique<Win32Files>();
}

}  // namespace lorvane
