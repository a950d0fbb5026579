// The code page seam over the system converter (MultiByteToWideChar, WideCharToMultiByte).
#include "Win32CodePages.h"

#include <windows.h>

#include <climits>
#include <stdexcept>

namespace lorvane {

namespace {

// US-ASCII is an optional code page on Windows; where it is missing, 437 stands in for it.
UINT Effective(std::uint32_t codePage) {
  if (codePage == kCodePageUsAscii && !::IsValidCodePage(kCodePageUsAscii)) return kCodePageOem437;
  return codePage;
}

// The converters count in int; refusing beats silently converting a truncated text.
int CheckedLength(std::size_t size) {
  if (size > static_cast<std::size_t>(INT_MAX))
    throw std::length_error("text too long for the code page converter");
  return static_cast<int>(size);
}

}  // namespace

void Win32CodePages::Decode(std::uint32_t codePage, const std::uint8_t* data, std::size_t size,
                            std::u16string& out) {
  if (size == 0) return;  // the converter calls an empty input an error
  const UINT page = Effective(codePage);
  const int length = CheckedLength(size);
  const auto* source = reinterpret_cast<const char*>(data);
  const int needed = ::MultiByteToWideChar(page, 0, source, length, nullptr, 0);
  if (needed <= 0) return;
  const std::size_t first = out.size();
  out.resize(first + static_cast<std::size_t>(needed));
  const int written =
      ::MultiByteToWideChar(page, 0, source, length, reinterpret_cast<wchar_t*>(out.data() + first), needed);
  out.resize(first + static_cast<std::size_t>(written > 0 ? written : 0));
}

void Win32CodePages::Encode(std::uint32_t codePage, std::u16string_view text, std::string& out) {
  if (text.empty()) return;
  const UINT page = Effective(codePage);
  const int length = CheckedLength(text.size());
  const auto* source = reinterpret_cast<const wchar_t*>(text.data());
  const int needed = ::WideCharToMultiByte(page, 0, source, length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return;
  const std::size_t first = out.size();
  out.resize(first + static_cast<std::size_t>(needed));
  const int written =
      ::WideCharToMultiByte(page, 0, source, length, out.data() + first, needed, nullptr, nullptr);
  out.resize(first + static_cast<std::size_t>(written > 0 ? written : 0));
}

bool Win32CodePages::IsInstalled(std::uint32_t codePage) {
  return ::IsValidCodePage(codePage) != 0;
}

std::uint32_t Win32CodePages::AnsiCodePage() {
  return ::GetACP();
}

std::unique_ptr<CodePages> CreateSystemCodePages() {
  return std::make_unique<Win32CodePages>();
}

}  // namespace lorvane
