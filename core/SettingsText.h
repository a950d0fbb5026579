// The settings file's value forms (integers, colours) and its place beside the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "TextView.h"

namespace lorvane {

// Names in the file (sections, keys, colours) match whatever the case of their ASCII letters.
bool SameName(std::u16string_view a, std::u16string_view b);

// Optional blanks, an optional sign, then decimal digits, or hexadecimal digits behind "$", "x",
// "X", "0x" or "0X", the whole text used up. Decimal values must fit 32 signed bits; up to eight
// significant hexadecimal digits are a 32-bit pattern ("$FFFFFFFF" is -1).
std::optional<std::int32_t> ParseInteger(std::u16string_view text);
// Decimal, "-" before a negative value.
std::u16string IntegerText(std::int32_t value);

// A colour's name in any letter case, else an integer. Error "'<text>' is not a valid integer
// value" otherwise, the empty text included.
ColorValue ColorFromText(std::u16string_view text);
// The colour's name when it has one, else "$" and eight upper-case hexadecimal digits.
std::u16string ColorText(ColorValue color);

// The program's path with everything from the last "." of its file name replaced by ".ini", or
// ".ini" appended when the file name has no ".".
std::u16string SettingsFilePath(std::u16string_view programPath);

}  // namespace lorvane
