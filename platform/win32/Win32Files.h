// The files seam over the Win32 file API.
#pragma once

#include "Files.h"

namespace lorvane {

class Win32Files final : public Files {
 public:
  std::u16string ProgramPath() override;
  std::optional<std::string> ReadAll(std::u16string_view path) override;
  std::unique_ptr<FileWriter> Create(std::u16string_view path) override;
  std::unique_ptr<FileWriter> Replace(std::u16string_view path) override;
};

}  // namespace lorvane
