// The system's code pages, with 20127 reported missing and the ANSI page chosen on demand.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "CodePages.h"

namespace lorvane {

class SwitchableCodePages : public CodePages {
 public:
  using CodePages::Decode;
  using CodePages::Encode;
  bool has20127 = true;
  // The system's own ANSI page when unset.
  std::optional<std::uint32_t> ansi;

  void Decode(std::uint32_t codePage, const std::uint8_t* data, std::size_t size,
              std::u16string& out) override {
    system_->Decode(codePage, data, size, out);
  }
  void Encode(std::uint32_t codePage, std::u16string_view text, std::string& out) override {
    system_->Encode(codePage, text, out);
  }
  bool IsInstalled(std::uint32_t codePage) override {
    return (codePage != kCodePageUsAscii || has20127) && system_->IsInstalled(codePage);
  }
  std::uint32_t AnsiCodePage() override { return ansi ? *ansi : system_->AnsiCodePage(); }

 private:
  std::unique_ptr<CodePages> system_ = CreateSystemCodePages();
};

}  // namespace lorvane
