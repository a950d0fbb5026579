// The bytes that the send box sends: its text in the encoding choice, then the line ending.
#pragma once

#include <string>
#include <string_view>

#include "CodePages.h"

namespace lorvane {

// Indexes of the line ending list cbPostfix.
inline constexpr int kPostfixNone = 0;
inline constexpr int kPostfixLf = 1;
inline constexpr int kPostfixCr = 2;
inline constexpr int kPostfixLfCr = 3;

// The line ending of a cbPostfix index; none for an index outside the list. "NL & CR" is LF
// then CR, in the order of its label.
std::string_view LineEnding(int postfix);

// `text` encoded by the encoding choice (HEX: read as hexadecimal tokens), followed by the line
// ending of `postfix`. Characters a code page lacks come out as the system's converter makes them.
std::string SendBytes(std::u16string_view text, int encoding, int postfix, CodePages& codePages);

}  // namespace lorvane
