// The files seam over POSIX file descriptors, with advisory locks standing in for Windows' share modes.
#pragma once

#include "Files.h"

namespace lorvane {

// Readers take a shared flock and writers an exclusive one, both without waiting: a file being
// written cannot be read, and one being read cannot be written, among programs that lock alike.
class PosixFiles final : public Files {
 public:
  std::u16string ProgramPath() override;
  std::optional<std::string> ReadAll(std::u16string_view path) override;
  std::unique_ptr<FileWriter> Create(std::u16string_view path) override;
  std::unique_ptr<FileWriter> Replace(std::u16string_view path) override;
};

}  // namespace lorvane
