// Plain UTF-8 <-> UTF-16 conversions for the program's own texts and its settings file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lorvane {

// Invalid sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// Nothing when `text` is not well-formed UTF-8 anywhere: a stray byte, a truncated or overlong
// sequence, an encoded surrogate or a code point past U+10FFFF.
std::optional<std::u16string> StrictUtf8ToUtf16(std::string_view text);

}  // namespace lorvane
