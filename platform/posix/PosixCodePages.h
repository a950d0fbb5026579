// Code page conversion without a system converter: tables and UTF-8 rules that give Windows' results.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "CodePageTables.h"
#include "CodePages.h"

namespace lorvane {

// Linux has no ANSI code page; this build takes Windows-1251, what Windows uses under the Russian
// locale the program's interface is written for.
inline constexpr std::uint32_t kPosixAnsiCodePage = 1251;

class PosixCodePages final : public CodePages {
 public:
  using CodePages::Decode;
  using CodePages::Encode;

  void Decode(std::uint32_t codePage, const std::uint8_t* data, std::size_t size,
              std::u16string& out) override;
  void Encode(std::uint32_t codePage, std::u16string_view text, std::string& out) override;
  bool IsInstalled(std::uint32_t codePage) override;
  std::uint32_t AnsiCodePage() override { return kPosixAnsiCodePage; }

 private:
  using FromUnicode = std::array<std::uint8_t, 0x10000>;
  // Built on first use: 64 KiB for each code page that is actually encoded to.
  const FromUnicode& FromUnicodeTable(const SingleByteTable& table);

  std::unordered_map<std::uint32_t, std::unique_ptr<FromUnicode>> fromUnicode_;
};

}  // namespace lorvane
