// The saved log: the text view's lines in a code page, written to a file in blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "CodePages.h"
#include "Files.h"
#include "TextView.h"

namespace lorvane {

// Characters converted and written at a time: a view of any size is saved in this much memory.
inline constexpr std::size_t kLogBlockChars = std::size_t{1} << 16;

// What separates the lines of a saved log under the view's line break kind.
std::u16string_view LogSeparator(LineBreakKind kind);

// Writes the byte-order mark EF BB BF when the code page is UTF-8, then the view's lines joined
// by LogSeparator(view.LineBreak()), with none after the last, converted as the code page's
// converter converts the whole text.
void WriteLogText(const TextView& view, std::uint32_t codePage, CodePages& codePages, FileWriter& file);

}  // namespace lorvane
