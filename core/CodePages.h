// Conversion between bytes in a code page and UTF-16 text, as the system converter does it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace lorvane {

inline constexpr std::uint32_t kCodePageUsAscii = 20127;
inline constexpr std::uint32_t kCodePageOem437 = 437;
inline constexpr std::uint32_t kCodePageOem866 = 866;
inline constexpr std::uint32_t kCodePageUtf8 = 65001;

class CodePages {
 public:
  virtual ~CodePages() = default;

  // Appends the UTF-16 form of `size` bytes to `out`, like MultiByteToWideChar with no flags:
  // nothing is rejected; malformed UTF-8 comes out as U+FFFD.
  virtual void Decode(std::uint32_t codePage, const std::uint8_t* data, std::size_t size,
                      std::u16string& out) = 0;
  // Appends the bytes of `text` in the code page to `out`, like WideCharToMultiByte with no
  // flags (no byte-order mark for UTF-8; characters the page lacks as the system substitutes).
  virtual void Encode(std::uint32_t codePage, std::u16string_view text, std::string& out) = 0;
  // Whether the system can convert this code page at all.
  virtual bool IsInstalled(std::uint32_t codePage) = 0;
  // The system's ANSI code page.
  virtual std::uint32_t AnsiCodePage() = 0;

  std::u16string Decode(std::uint32_t codePage, std::string_view bytes) {
    std::u16string out;
    Decode(codePage, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), out);
    return out;
  }
  std::string Encode(std::uint32_t codePage, std::u16string_view text) {
    std::string out;
    Encode(codePage, text, out);
    return out;
  }
};

std::unique_ptr<CodePages> CreateSystemCodePages();

}  // namespace lorvane
