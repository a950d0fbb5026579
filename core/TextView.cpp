// The read-only text view's model.
#include "TextView.h"

#include <algorithm>

namespace lorvane {

namespace {

// Turns the two low bits of a line's entry, the kind of break that ends it, back into its
// characters. A 0 (the last line, which has no break) gives nothing.
constexpr std::u16string_view BreakText(unsigned kind) {
  switch (kind) {
    case 1:
      return u"\r\n";
    case 2:
      return u"\r";
    case 3:
      return u"\n";
    default:
      return u"";
  }
}

// The value of codesBlock_ while codes_ holds no block's codes.
constexpr std::size_t kNoBlock = static_cast<std::size_t>(-1);
// Narrow byte values 0x80 to 0xFF, so a narrow block can hold at most this many distinct non-ASCII
// code units.
constexpr std::size_t kUpperCodes = 128;

}  // namespace

// A line separator wins over everything else; CR alone gives Cr and LF alone gives Lf. Both CR and
// LF, or neither, give CrLf, so a text with no breaks at all reports CrLf.
LineBreakKind LineBreakKindOf(bool separator, bool cr, bool lf) {
  if (separator) return LineBreakKind::LineSeparator;
  if (cr && !lf) return LineBreakKind::Cr;
  if (lf && !cr) return LineBreakKind::Lf;
  return LineBreakKind::CrLf;
}

LineBreakKind LineBreakKindOf(std::u16string_view text) {
  bool separator = false, cr = false, lf = false;
  for (char16_t c : text) {
    separator |= c == kLineSeparator;
    cr |= c == u'\r';
    lf |= c == u'\n';
  }
  return LineBreakKindOf(separator, cr, lf);
}

TextView::TextView() = default;

// A CR LF break counts as both a CR and an LF, so stored CR LF breaks alone still give CrLf.
LineBreakKind TextView::RawLineBreak() const {
  return LineBreakKindOf(separators_ > 0, breakCounts_[kCrLf] + breakCounts_[kCr] > 0,
                         breakCounts_[kCrLf] + breakCounts_[kLf] > 0);
}

// A byte below 0x80 is the code unit itself. A higher byte indexes the block's own table, so 0x82
// becomes upper[2].
void TextView::AppendWidened(std::u16string& out, const Block& block, std::size_t begin, std::size_t end) {
  const std::size_t at = out.size();
  out.resize(at + (end - begin));
  for (std::size_t i = begin; i < end; ++i) {
    const auto code = static_cast<unsigned char>(block.narrow[i]);
    out[at + i - begin] = code < 0x80 ? static_cast<char16_t>(code) : block.upper[code - 0x80];
  }
}

void TextView::AppendLineText(std::u16string& out, const Block& block, std::size_t local) const {
  std::size_t begin = 0, end = 0;
  LineRange(block, local, begin, end);
  if (block.wide)
    out.append(block.wideText, begin, end - begin);
  else
    AppendWidened(out, block, begin, end);
}

// Swapping with empty strings gives the narrow memory back, which clear would keep. Reserving the
// old narrow capacity lets the block's further text grow without an immediate reallocation.
void TextView::Widen(Block& block) {
  block.wideText.reserve(std::max(block.narrow.capacity(), block.narrow.size() + 64));
  AppendWidened(block.wideText, block, 0, block.narrow.size());
  std::string().swap(block.narrow);
  std::u16string().swap(block.upper);
  block.wide = true;
}

// codes_ maps each UTF-16 unit to its narrow byte, with 0 meaning none. The 64K table is made on
// the first non-ASCII text, and on a switch only the entries loaded for the previous block are
// reset. An upper of {Ж, Й} sets Ж to 0x80 and Й to 0x81.
void TextView::UseCodesOf(std::size_t blockIndex) {
  if (codesBlock_ == blockIndex) return;
  if (codes_.empty()) codes_.assign(0x10000, 0);
  for (char16_t c : codesLoaded_) codes_[c] = 0;
  codesLoaded_ = blocks_[blockIndex].upper;
  for (std::size_t i = 0; i < codesLoaded_.size(); ++i)
    codes_[codesLoaded_[i]] = static_cast<std::uint8_t>(0x80 + i);
  codesBlock_ = blockIndex;
}

// codes_ and codesLoaded_ are left as they are; the next UseCodesOf sees kNoBlock, resets exactly
// those entries and loads afresh.
void TextView::ClearBlocks() {
  blocks_.clear();
  lineCount_ = 0;
  std::fill(std::begin(breakCounts_), std::end(breakCounts_), 0);
  separators_ = 0;
  codesBlock_ = kNoBlock;
}

// Blocks are ordered by firstLine. upper_bound finds the first block starting after the line, and
// the one before it holds the line, so the line must lie within the text.
std::size_t TextView::BlockOf(std::size_t line) const {
  auto it = std::upper_bound(blocks_.begin(), blocks_.end(), line,
                             [](std::size_t l, const Block& b) { return l < b.firstLine; });
  return static_cast<std::size_t>(it - blocks_.begin()) - 1;
}

void TextView::LineRange(const Block& block, std::size_t local, std::size_t& begin, std::size_t& end) const {
  begin = block.lines[local] >> 2;
  end = local + 1 < block.lines.size() ? block.lines[local + 1] >> 2 : block.Size();
}

// Narrow lines are widened once into wideLines_ and the view points there. Every change to the
// text drops that cache, so a view must not be held across one.
std::u16string_view TextView::Line(int index) const {
  std::size_t line = static_cast<std::size_t>(index);
  const Block& block = blocks_[BlockOf(line)];
  std::size_t begin = 0, end = 0;
  LineRange(block, line - block.firstLine, begin, end);
  if (block.wide) return std::u16string_view(block.wideText).substr(begin, end - begin);
  auto [it, added] = wideLines_.try_emplace(line);
  if (added) AppendWidened(it->second, block, begin, end);
  return it->second;
}

std::size_t TextView::LineLength(int index) const {
  std::size_t line = static_cast<std::size_t>(index);
  const Block& block = blocks_[BlockOf(line)];
  std::size_t begin = 0, end = 0;
  LineRange(block, line - block.firstLine, begin, end);
  return end - begin;
}

// Both begin and count are cut to the line. On "hello", begin 3 with count 10 appends "lo", and
// begin 9 appends nothing; either way the result is 5, the whole line's length.
std::size_t TextView::CopyLine(int index, std::size_t begin, std::size_t count, std::u16string& out) const {
  const std::size_t line = static_cast<std::size_t>(index);
  const Block& block = blocks_[BlockOf(line)];
  std::size_t lineBegin = 0, lineEnd = 0;
  LineRange(block, line - block.firstLine, lineBegin, lineEnd);
  const std::size_t from = lineBegin + std::min(begin, lineEnd - lineBegin);
  const std::size_t to = from + std::min(count, lineEnd - from);
  if (block.wide)
    out.append(block.wideText, from, to - from);
  else
    AppendWidened(out, block, from, to);
  return lineEnd - lineBegin;
}

// Lines are joined with CR LF whatever breaks were received, with nothing after the last line;
// TextLength reserves exactly this.
std::u16string TextView::Text() const {
  std::u16string text;
  text.reserve(TextLength());
  for (const Block& block : blocks_) {
    for (std::size_t local = 0; local < block.lines.size(); ++local) {
      if (block.firstLine + local > 0) text += u"\r\n";
      AppendLineText(text, block, local);
    }
  }
  return text;
}

// Two units per join: 3 lines holding 4 characters give 8.
std::size_t TextView::TextLength() const {
  std::size_t length = lineCount_ > 0 ? 2 * (lineCount_ - 1) : 0;
  for (const Block& block : blocks_) length += block.Size();
  return length;
}

// Lines [firstLine, endLine) with the breaks they really had. The inner loop stops at the end of a
// block, and the outer loop finds the next block.
std::u16string TextView::RawText(int firstLine, int endLine) const {
  std::u16string text;
  for (std::size_t line = static_cast<std::size_t>(firstLine); line < static_cast<std::size_t>(endLine);) {
    const Block& block = blocks_[BlockOf(line)];
    for (std::size_t local = line - block.firstLine;
         local < block.lines.size() && line < static_cast<std::size_t>(endLine); ++local, ++line) {
      AppendLineText(text, block, local);
      text += BreakText(block.lines[local] & 3);
    }
  }
  return text;
}

// UTF-16 units and 16-bit line entries count 2 bytes each, and capacity is counted rather than
// size, so reserves are included.
std::size_t TextView::StorageBytes() const {
  std::size_t bytes = blocks_.size() * sizeof(Block);
  for (const Block& block : blocks_)
    bytes += block.narrow.capacity() + (block.upper.capacity() + block.wideText.capacity()) * 2 +
             block.lines.capacity() * 2;
  return bytes;
}

void TextView::DropCache() const {
  if (!wideLines_.empty()) wideLines_.clear();
}

void TextView::StartFirstLine() {
  blocks_.emplace_back();
  blocks_.back().narrow.reserve(kBlockReserve);
  blocks_.back().lines.push_back(0);
  lineCount_ = 1;
}

// The line being closed gets its break kind. A block is closed only at a line start, so one long
// line can grow its block past kBlockChars.
void TextView::StartNewLine(Break kind) {
  Block* block = &blocks_.back();
  block->lines.back() = static_cast<std::uint16_t>(block->lines.back() | kind);
  ++breakCounts_[kind];
  // Every line starts below kBlockChars in its block, so its start fits the 14 bits it has.
  if (block->Size() >= kBlockChars) {
    // A closed block only changes again if the text is cut back into it, so it gives back what
    // a long last line made it grow by. The few bytes of its reserve that the last line did not
    // use stay: giving them back copies the block into a fresh buffer, and a heap that does not
    // reuse the old one for the next block's reserve grows by a block each time (Windows' heap
    // under Wine, measured: 9 bytes per received byte of hex instead of 5).
    if (block->narrow.capacity() > block->narrow.size() + block->narrow.size() / 8)
      block->narrow.shrink_to_fit();
    if (block->wideText.capacity() > block->wideText.size() + block->wideText.size() / 8)
      block->wideText.shrink_to_fit();
    block->lines.shrink_to_fit();
    block->upper.shrink_to_fit();
    blocks_.emplace_back();
    block = &blocks_.back();
    // lineCount_ is not yet raised here, so it is the index of the line about to start.
    block->firstLine = lineCount_;
    block->narrow.reserve(kBlockReserve);
  }
  // The new line's start shifted past the two break bits, with no break yet, since it is now the
  // last line.
  block->lines.push_back(static_cast<std::uint16_t>(block->Size() << 2));
  ++lineCount_;
}

// The segment never holds CR or LF. Line separators are counted only for non-ASCII segments, since
// U+2028 is not ASCII.
void TextView::AppendToLastLine(std::u16string_view segment, bool ascii) {
  Block& block = blocks_.back();
  if (!ascii) {
    const auto separators =
        static_cast<std::size_t>(std::count(segment.begin(), segment.end(), kLineSeparator));
    block.separators += separators;
    separators_ += separators;
  }
  if (block.wide) {
    block.wideText.append(segment);
    return;
  }
  const std::size_t at = block.narrow.size();
  block.narrow.resize(at + segment.size());
  char* out = block.narrow.data() + at;
  if (ascii) {
    for (std::size_t i = 0; i < segment.size(); ++i) out[i] = static_cast<char>(segment[i]);
    return;
  }
  // codes_ may hold another block's bytes after a Clear or Truncate, so the last block's are
  // loaded before encoding.
  UseCodesOf(blocks_.size() - 1);
  for (std::size_t i = 0; i < segment.size(); ++i) {
    const char16_t c = segment[i];
    if (c < 0x80) {
      out[i] = static_cast<char>(c);
      continue;
    }
    // When all 128 codes are used and a new unit arrives, the part encoded so far stays narrow,
    // the block becomes wide, and the rest goes in as UTF-16. With "aЖ" and a full table, 'a' is
    // kept and "Ж" is appended wide.
    std::uint8_t code = codes_[c];
    if (code == 0) {
      if (block.upper.size() == kUpperCodes) {
        block.narrow.resize(at + i);
        Widen(block);
        block.wideText.append(segment.substr(i));
        return;
      }
      code = static_cast<std::uint8_t>(0x80 + block.upper.size());
      block.upper.push_back(c);
      // Recorded here too, so the next switch to another block resets this entry as well.
      codesLoaded_.push_back(c);
      codes_[c] = code;
    }
    out[i] = static_cast<char>(code);
  }
}

// OR-ing the units shows whether any unit has a bit above 0x7F, which marks the segment ASCII or
// not. "ab\r\ncd" appends "ab", starts a CrLf line, then appends "cd".
void TextView::AppendRaw(std::u16string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  for (;;) {
    std::size_t j = i;
    char16_t bits = 0;
    while (j < n && text[j] != u'\r' && text[j] != u'\n') bits |= text[j++];
    if (j > i) AppendToLastLine(text.substr(i, j - i), (bits & 0xFF80) == 0);
    if (j == n) return;
    Break kind = kLf;
    if (text[j] == u'\r') {
      kind = j + 1 < n && text[j + 1] == u'\n' ? kCrLf : kCr;
    }
    j += kind == kCrLf ? 2 : 1;
    StartNewLine(kind);
    i = j;
  }
}

std::size_t TextView::SeparatorsIn(const Block& block, std::size_t begin, std::size_t end) {
  if (block.separators == 0 || begin >= end) return 0;
  if (block.wide)
    return static_cast<std::size_t>(std::count(block.wideText.begin() + static_cast<std::ptrdiff_t>(begin),
                                               block.wideText.begin() + static_cast<std::ptrdiff_t>(end),
                                               kLineSeparator));
  // In a narrow block a separator has a byte only if the block's table assigned it one. Index 3
  // means byte 0x83; no entry means none occur.
  const std::size_t code = block.upper.find(kLineSeparator);
  if (code == std::u16string::npos) return 0;
  return static_cast<std::size_t>(std::count(block.narrow.begin() + static_cast<std::ptrdiff_t>(begin),
                                             block.narrow.begin() + static_cast<std::ptrdiff_t>(end),
                                             static_cast<char>(0x80 + code)));
}

// Must run before the text is cut, since it reads what is dropped. It removes the break counts of
// lines from `from` on and the separators from character `at` on.
void TextView::Uncount(Block& block, std::size_t from, std::size_t at) {
  for (std::size_t local = from; local < block.lines.size(); ++local) {
    if (const unsigned kind = block.lines[local] & 3; kind != kNone) --breakCounts_[kind];
  }
  const std::size_t separators = SeparatorsIn(block, at, block.Size());
  separators_ -= separators;
  block.separators -= separators;
}

void TextView::Truncate(std::size_t line, std::size_t column) {
  std::size_t index = BlockOf(line);
  for (std::size_t dropped = index + 1; dropped < blocks_.size(); ++dropped) Uncount(blocks_[dropped], 0, 0);
  blocks_.resize(index + 1);
  // A loaded block that was dropped must not match a new block with the same index.
  if (codesBlock_ != kNoBlock && codesBlock_ > index) codesBlock_ = kNoBlock;
  Block& block = blocks_.back();
  std::size_t local = line - block.firstLine;
  std::size_t size = (block.lines[local] >> 2) + column;
  Uncount(block, local, size);
  block.lines.resize(local + 1);
  block.lines[local] = static_cast<std::uint16_t>(block.lines[local] & ~3u);
  if (block.wide)
    block.wideText.resize(size);
  else
    block.narrow.resize(size);
  lineCount_ = line + 1;
}

// Empty text leaves no lines at all, not one empty line. The break kind is taken from the given
// text.
void TextView::SetText(std::u16string_view text) {
  DropCache();
  ClearBlocks();
  if (!text.empty()) {
    StartFirstLine();
    AppendRaw(text);
  }
  lineBreak_ = LineBreakKindOf(text);
  NoteLinesChanged(0);
}

// The line may hold breaks of its own and so become several lines. Redraw starts at the old line
// count.
void TextView::AddLine(std::u16string_view line) {
  DropCache();
  int first = static_cast<int>(lineCount_);
  if (lineCount_ == 0)
    StartFirstLine();
  else
    StartNewLine(kCrLf);
  AppendRaw(line);
  NoteLinesChanged(first);
}

void TextView::Clear() {
  DropCache();
  ClearBlocks();
  NoteLinesChanged(0);
  SetCaretXY(CaretPos{});
}

// Appending to no lines, or nothing to a single empty line, goes through SetText, which also
// resets the break kind. Otherwise the text continues the last line, which is why redraw starts
// there.
void TextView::AppendText(std::u16string_view piece) {
  if (lineCount_ == 0 || (lineCount_ == 1 && piece.empty() && blocks_.back().Size() == 0)) {
    SetText(piece);
    return;
  }
  DropCache();
  int first = static_cast<int>(lineCount_) - 1;
  AppendRaw(piece);
  NoteLinesChanged(first);
}

void TextView::ReplaceFrom(int line, std::size_t column, std::u16string_view text) {
  DropCache();
  std::size_t at = static_cast<std::size_t>(line);
  // Replacing from the very start with nothing leaves no lines.
  if (at == 0 && column == 0 && text.empty()) {
    ClearBlocks();
  } else if (lineCount_ == 0) {
    StartFirstLine();
    AppendRaw(text);
  } else if (at >= lineCount_) {
    Truncate(lineCount_ - 1, LineLength(static_cast<int>(lineCount_ - 1)));
    StartNewLine(kCrLf);
    AppendRaw(text);
  } else {
    Truncate(at, column);
    AppendRaw(text);
  }
  NoteLinesChanged(line);
}

void TextView::SetCaretXY(CaretPos pos) {
  if (pos == caret_) return;
  caret_ = pos;
  NoteCaretMoved();
}

void TextView::BeginUpdate() {
  ++updateDepth_;
}

void TextView::EndUpdate() {
  // Only the outermost EndUpdate flushes; an EndUpdate without a matching BeginUpdate is ignored.
  if (updateDepth_ > 0 && --updateDepth_ == 0) Flush();
}

void TextView::SetRightEdge(int column, ColorValue color) {
  if (column == rightEdge_ && color == rightEdgeColor_) return;
  rightEdge_ = column;
  rightEdgeColor_ = color;
  NoteAppearanceChanged();
}

void TextView::SetFont(const FontInfo& font) {
  font_ = font;
  NoteAppearanceChanged();
}

void TextView::NoteLinesChanged(int firstLine) {
  // Batched changes keep the lowest line: changes from 7 and then from 3 leave 3.
  dirtyFrom_ = dirtyFrom_ < 0 ? firstLine : std::min(dirtyFrom_, firstLine);
  if (updateDepth_ == 0) Flush();
}

void TextView::NoteCaretMoved() {
  caretDirty_ = true;
  if (updateDepth_ == 0) Flush();
}

void TextView::NoteAppearanceChanged() {
  appearanceDirty_ = true;
  if (updateDepth_ == 0) Flush();
}

// The flags are cleared before the observer runs, so a change made from its callbacks is noted
// anew rather than lost. With no observer, the pending changes are simply dropped.
void TextView::Flush() {
  int dirtyFrom = dirtyFrom_;
  bool caret = caretDirty_;
  bool appearance = appearanceDirty_;
  dirtyFrom_ = -1;
  caretDirty_ = false;
  appearanceDirty_ = false;
  if (observer_ == nullptr) return;
  if (dirtyFrom >= 0) observer_->LinesChanged(dirtyFrom);
  if (caret) observer_->CaretMoved();
  if (appearance) observer_->AppearanceChanged();
  if (dirtyFrom >= 0 || caret || appearance) observer_->ChangesEnded();
}

}  // namespace lorvane
