// The text view's caret, word, selection, hit-test and scroll rules.
#include "TextCursor.h"

#include <algorithm>
#include <iterator>

namespace lorvane {

namespace {

// An inclusive span of UTF-16 code units; a single character is a span whose first and last are
// equal.
struct CharRange {
  char16_t first;
  char16_t last;
};

// Sorted. Latin-1 leaves out × and ÷; Greek leaves out its punctuation, tonos and the reversed
// lunate epsilon symbol; Cyrillic leaves out the thousands sign and the combining marks.
constexpr CharRange kWordRanges[] = {
    {u'0', u'9'},           {u'A', u'Z'},           {u'_', u'_'},           {u'a', u'z'},
    {u'\u00AA', u'\u00AA'}, {u'\u00B5', u'\u00B5'}, {u'\u00BA', u'\u00BA'}, {u'\u00C0', u'\u00D6'},
    {u'\u00D8', u'\u00F6'}, {u'\u00F8', u'\u024F'}, {u'\u0370', u'\u0373'}, {u'\u0376', u'\u0377'},
    {u'\u037A', u'\u037D'}, {u'\u037F', u'\u037F'}, {u'\u0386', u'\u0386'}, {u'\u0388', u'\u038A'},
    {u'\u038C', u'\u038C'}, {u'\u038E', u'\u03A1'}, {u'\u03A3', u'\u03F5'}, {u'\u03F7', u'\u0481'},
    {u'\u048A', u'\u052F'}, {u'\u1E00', u'\u1EFF'},
};

}  // namespace

// lower_bound finds the first range whose last is not below c. c is a word character only if that
// range also starts at or before it, so the table must stay sorted and free of overlaps. For
// example, × (U+00D7) falls past {U+00C0, U+00D6} and onto {U+00D8, U+00F6}, whose first is above
// it, so × is not a word character.
bool TextCursor::IsWordChar(char16_t c) {
  const auto* range = std::lower_bound(std::begin(kWordRanges), std::end(kWordRanges), c,
                                       [](const CharRange& r, char16_t value) { return r.last < value; });
  return range != std::end(kWordRanges) && range->first <= c;
}

// Gives 0 for a line outside the text, so Clamp and the moves can ask about the line above the
// first or below the last.
int TextCursor::LineLength(int line) const {
  if (line < 0 || line >= text_.LineCount()) return 0;
  return static_cast<int>(text_.LineLength(line));
}

TextPos TextCursor::Clamp(TextPos pos) const {
  const int count = text_.LineCount();
  if (count == 0) return {};
  pos.line = std::clamp(pos.line, 0, count - 1);
  pos.col = std::clamp(pos.col, 0, LineLength(pos.line));
  return pos;
}

TextPos TextCursor::End() const {
  const int last = std::max(0, text_.LineCount() - 1);
  return {last, LineLength(last)};
}

// The caret is clamped before moving, so every move starts from a real position. No wanted column
// is kept between calls: from {3, 10}, Up onto a 4-character line gives {2, 4}, and a following
// Down gives {3, 4}, not {3, 10}.
TextPos TextCursor::Moved(TextPos caret, CaretMove move, int pageRows) const {
  caret = Clamp(caret);
  switch (move) {
    case CaretMove::Left:
      if (caret.col > 0) return {caret.line, caret.col - 1};
      if (caret.line > 0) return {caret.line - 1, LineLength(caret.line - 1)};
      return caret;
    case CaretMove::Right:
      if (caret.col < LineLength(caret.line)) return {caret.line, caret.col + 1};
      if (caret.line + 1 < text_.LineCount()) return {caret.line + 1, 0};
      return caret;
    case CaretMove::Up:
      return Clamp({caret.line - 1, caret.col});
    case CaretMove::Down:
      return Clamp({caret.line + 1, caret.col});
    case CaretMove::LineStart:
      return {caret.line, 0};
    case CaretMove::LineEnd:
      return {caret.line, LineLength(caret.line)};
    case CaretMove::TextStart:
      return {};
    case CaretMove::TextEnd:
      return End();
    case CaretMove::PageUp:
      return Clamp({caret.line - pageRows, caret.col});
    case CaretMove::PageDown:
      return Clamp({caret.line + pageRows, caret.col});
  }
  // Reached only for a value that is none of the enumerators.
  return caret;
}

// A run is of one kind only, word or non-word. On the line "ab cd", column 1 probes 'b' and gives
// columns 0 to 2. Column 2 probes the space and gives 2 to 3. Column 5 is past the end, probes 'd'
// and gives 3 to 5.
std::pair<TextPos, TextPos> TextCursor::WordAround(TextPos pos) const {
  pos = Clamp(pos);
  // With no lines, Line(0) has nothing to return, so the empty pair is given first.
  if (text_.LineCount() == 0) return {pos, pos};
  const std::u16string_view line = text_.Line(pos.line);
  const int length = static_cast<int>(line.size());
  if (length == 0) return {pos, pos};
  auto isWord = [&](int col) { return IsWordChar(line[static_cast<std::size_t>(col)]); };
  const int probe = std::min(pos.col, length - 1);
  const bool word = isWord(probe);
  int begin = probe;
  int end = probe + 1;
  while (begin > 0 && isWord(begin - 1) == word) --begin;
  while (end < length && isWord(end) == word) ++end;
  return {{pos.line, begin}, {pos.line, end}};
}

// The ends are ordered by line, then column. Middle lines go in whole. From {0, 2} to {1, 1} over
// "abcd" and "efg", the result is "cd\r\nef".
std::u16string TextCursor::Selected(TextPos anchor, TextPos caret) const {
  const TextPos from = Clamp(std::min(anchor, caret));
  const TextPos to = Clamp(std::max(anchor, caret));
  std::u16string text;
  if (from == to) return text;
  for (int line = from.line; line <= to.line; ++line) {
    const std::u16string_view content = text_.Line(line);
    const std::size_t begin = line == from.line ? static_cast<std::size_t>(from.col) : 0;
    const std::size_t end = line == to.line ? static_cast<std::size_t>(to.col) : content.size();
    text.append(content.substr(begin, end - begin));
    if (line != to.line) text.append(u"\r\n");
  }
  return text;
}

ColumnRange TextCursor::SelectedColumns(TextPos anchor, TextPos caret, int line) const {
  const TextPos from = Clamp(std::min(anchor, caret));
  const TextPos to = Clamp(std::max(anchor, caret));
  if (from == to || line < from.line || line > to.line) return {};
  return {line == from.line ? from.col : 0, line == to.line ? to.col : LineLength(line) + 1};
}

// Integer division truncates toward zero, so negative y is shifted first. With a line height of
// 16, y = -1 and y = -16 both give row -1, and y = -17 gives row -2.
TextPos TextCursor::PosFromPoint(int x, int y, ViewOrigin origin, CellSize cell) const {
  // Rounded down, so that the row just above the view is -1 and not 0.
  const int row = y >= 0 ? y / cell.lineHeight : (y - cell.lineHeight + 1) / cell.lineHeight;
  // A click in the margin counts as the first visible column.
  const int px = std::max(0, x - cell.margin);
  // A click on a character's right half puts the caret after it.
  return Clamp({origin.topLine + row, origin.leftCol + (px + cell.charWidth / 2) / cell.charWidth});
}

// The last line may sit on the bottom row and no lower: 100 lines in 20 rows give 80.
int TextCursor::MaxTopLine(int rows) const {
  return std::max(0, text_.LineCount() - rows);
}

// A longest line of 80 in 50 columns gives 31.
int TextCursor::MaxLeftCol(int longestLine, int cols) {
  // One column more than the longest line, so that the caret after it is in sight.
  return std::max(0, longestLine + 1 - cols);
}

ViewOrigin TextCursor::Showing(ViewOrigin origin, ViewExtent extent, TextPos pos) {
  auto show = [](int first, int visible, int at) {
    if (at < first) return at;
    if (at >= first + visible) return at - visible + 1;
    return first;
  };
  return {show(origin.topLine, extent.rows, pos.line), show(origin.leftCol, extent.cols, pos.col)};
}

int TextCursor::ScrollTarget(int position, ScrollCommand command, int page, int max) {
  int target = position;
  switch (command) {
    case ScrollCommand::LineBack:
      target = position - 1;
      break;
    case ScrollCommand::LineForward:
      target = position + 1;
      break;
    case ScrollCommand::PageBack:
      target = position - page;
      break;
    case ScrollCommand::PageForward:
      target = position + page;
      break;
    case ScrollCommand::Start:
      target = 0;
      break;
    case ScrollCommand::End:
      target = max;
      break;
  }
  // A negative max, from text shorter than the view, counts as 0.
  return std::clamp(target, 0, std::max(0, max));
}

}  // namespace lorvane
