// The send box's text read as hexadecimal byte values.
#pragma once

#include <string>
#include <string_view>

namespace lorvane {

// Appends one byte, the lowest 8 bits, for every token that reads as a hexadecimal number of up
// to 32 bits ("41", "0041", "1FF" and "FFFFFFFF" read; "0x41", "41h", "-1" and "100000000" do
// not and are skipped without a word). Characters 1 to 32 separate tokens. A token that opens
// with a double quotation mark runs to its closing one, a doubled mark standing for one, and is
// read without the marks; with no closing mark it runs to the end of the text.
void AppendHexTokens(std::u16string_view text, std::string& out);

}  // namespace lorvane
