// A file being written through a Win32 file handle, directly or as the new file of a replacement.
#pragma once

#include <cstddef>
#include <string>

#include "Files.h"
#include "UniqueHandle.h"

namespace lorvane {

class Win32FileWriter final : public FileWriter {
 public:
  // Writes `file`, which is `path` itself.
  Win32FileWriter(win32::UniqueFile file, std::u16string path);
  // Writes `file`, the new file `newPath`, which Commit moves over `path`.
  Win32FileWriter(win32::UniqueFile file, std::u16string path, std::u16string newPath);
  ~Win32FileWriter() override;
  Win32FileWriter(const Win32FileWriter&) = delete;
  Win32FileWriter& operator=(const Win32FileWriter&) = delete;

  void Write(const void* data, std::size_t size) override;
  void Commit() override;

 private:
  win32::UniqueFile file_;
  std::u16string path_;
  std::u16string newPath_;  // empty when writing `path_` itself
};

}  // namespace lorvane
