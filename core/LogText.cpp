// The saved log: the text view's lines in a code page, written to a file in blocks.
#include "LogText.h"

#include <algorithm>
#include <string>

namespace lorvane {

namespace {

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}

}  // namespace

std::u16string_view LogSeparator(LineBreakKind kind) {
  switch (kind) {
    case LineBreakKind::Lf:
      return u"\n";
    case LineBreakKind::Cr:
      return u"\r";
    case LineBreakKind::LineSeparator:
      return u"\u2028";
    case LineBreakKind::CrLf:
      break;
  }
  return u"\r\n";
}

void WriteLogText(const TextView& view, std::uint32_t codePage, CodePages& codePages, FileWriter& file) {
  if (codePage == kCodePageUtf8) file.Write("\xEF\xBB\xBF", 3);
  const std::u16string_view separator = LogSeparator(view.LineBreak());
  std::u16string text;
  text.reserve(kLogBlockChars + separator.size());
  std::string bytes;
  // A block boundary never falls inside a surrogate pair, which converted in two halves would
  // come out as two substitutes; so blocks convert to exactly what the whole text converts to.
  auto flush = [&](bool last) {
    std::size_t take = text.size();
    if (!last && take > 0 && IsHighSurrogate(text[take - 1])) --take;
    bytes.clear();
    codePages.Encode(codePage, std::u16string_view(text).substr(0, take), bytes);
    if (!bytes.empty()) file.Write(bytes.data(), bytes.size());
    text.erase(0, take);
  };
  const int lineCount = view.LineCount();
  for (int line = 0; line < lineCount; ++line) {
    if (line > 0) text += separator;
    if (text.size() >= kLogBlockChars) flush(false);
    // A line may be longer than a block: a board that never ends its lines. Here the block always
    // has room: a flush leaves at most one character behind.
    for (std::size_t done = 0;;) {
      const std::size_t room = kLogBlockChars - text.size();
      const std::size_t length = view.CopyLine(line, done, room, text);
      done = std::min(length, done + room);
      if (text.size() >= kLogBlockChars) flush(false);
      if (done >= length) break;
    }
  }
  flush(true);
}

}  // namespace lorvane
