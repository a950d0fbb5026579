// A file being written through a file descriptor, directly or as the new file of a replacement.
#pragma once

#include <cstddef>
#include <string>

#include "Files.h"
#include "UniqueFd.h"

namespace lorvane {

class PosixFileWriter final : public FileWriter {
 public:
  // Writes `fd`, which is `path` itself.
  PosixFileWriter(UniqueFd fd, std::u16string path);
  // Writes `fd`, the new file `newPath`, which Commit renames over `path`; `held` keeps the old
  // file locked until then (not open when there was none).
  PosixFileWriter(UniqueFd fd, std::u16string path, std::string newPath, UniqueFd held);
  ~PosixFileWriter() override;
  PosixFileWriter(const PosixFileWriter&) = delete;
  PosixFileWriter& operator=(const PosixFileWriter&) = delete;

  void Write(const void* data, std::size_t size) override;
  void Commit() override;

 private:
  UniqueFd fd_;
  std::u16string path_;
  std::string newPath_;  // empty when writing `path_` itself
  UniqueFd held_;
};

}  // namespace lorvane
