// The encoding list cbEncoding: what each of its indexes means for the bytes sent and received.
#pragma once

#include <cstdint>

#include "CodePages.h"

namespace lorvane {

inline constexpr int kEncodingAscii = 0;
inline constexpr int kEncodingUtf8 = 1;
inline constexpr int kEncodingAnsi = 2;
inline constexpr int kEncodingOem866 = 3;
inline constexpr int kEncodingHex = 4;

// The code page that text of this choice is decoded from and encoded to. HEX and indexes outside
// the list (no selection included) count as ASCII; the US-ASCII page stands in for 437 where a
// system lacks it.
std::uint32_t CodePageOfEncoding(int encoding, CodePages& codePages);

}  // namespace lorvane
