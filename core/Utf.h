// Plain UTF-8 <-> UTF-16 conversions for the program's own texts (not for received data).
#pragma once

#include <string>
#include <string_view>

namespace lorvane {

// Invalid sequences become U+FFFD; used for literals, messages and test output only.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace lorvane
