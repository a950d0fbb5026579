// The code page seam over the system converter (MultiByteToWideChar, WideCharToMultiByte).
#pragma once

#include "CodePages.h"

namespace lorvane {

class Win32CodePages final : public CodePages {
 public:
  using CodePages::Decode;
  using CodePages::Encode;

  void Decode(std::uint32_t codePage, const std::uint8_t* data, std::size_t size,
              std::u16string& out) override;
  void Encode(std::uint32_t codePage, std::u16string_view text, std::string& out) override;
  bool IsInstalled(std::uint32_t codePage) override;
  std::uint32_t AnsiCodePage() override;
};

}  // namespace lorvane
