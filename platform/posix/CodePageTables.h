// The single-byte code pages the POSIX build converts, as Windows' converter holds them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lorvane {

// A character that the code page lacks but encodes as a look-alike byte.
struct BestFit {
  char16_t unit;
  std::uint8_t byte;
};

struct SingleByteTable {
  std::uint32_t codePage;
  std::uint8_t defaultByte;   // what a character with no mapping becomes
  const char16_t* toUnicode;  // 256 entries: what each byte decodes to
  const BestFit* bestFits;    // sorted by unit
  std::size_t bestFitCount;
};

// The table of a code page, or nullptr when the POSIX build does not carry it.
const SingleByteTable* FindSingleByteTable(std::uint32_t codePage);

}  // namespace lorvane
