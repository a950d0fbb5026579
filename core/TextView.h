// The read-only text view's model: lines, caret, right-edge marker, font, batched change notices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lorvane {

// A colour value: 00BBGGRR is an explicit colour, FF0000nn the system colour with index nn.
using ColorValue = std::uint32_t;
inline constexpr ColorValue kClWindowText = 0xFF000008;
inline constexpr ColorValue kClWindow = 0xFF000005;
inline constexpr ColorValue kClSilver = 0x00C0C0C0;

struct FontInfo {
  std::u16string name = u"Courier New";
  int size = 10;  // points
  ColorValue color = kClWindowText;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  int charset = 1;  // DEFAULT_CHARSET
};

// How the text's lines are separated when it is written out as a whole.
enum class LineBreakKind { CrLf, Lf, Cr, LineSeparator };

// The kind a text takes from the characters it holds: U+2028 (the line separator) wins, then a
// CR with no LF, then an LF with no CR; both or neither give CR LF.
LineBreakKind LineBreakKindOf(bool separator, bool cr, bool lf);
LineBreakKind LineBreakKindOf(std::u16string_view text);

inline constexpr char16_t kLineSeparator = u'\u2028';

// 1-based column and line, as the user sees them.
struct CaretPos {
  int x = 1;
  int y = 1;
  bool operator==(const CaretPos&) const = default;
};

// Told of changes once the outermost batch ends (or at once outside a batch).
class TextViewObserver {
 public:
  virtual ~TextViewObserver() = default;
  // Lines from `firstLine` (0-based) to the end may differ from before; everything before stays.
  virtual void LinesChanged(int firstLine) = 0;
  // The caret moved; the control scrolls just enough to show it.
  virtual void CaretMoved() = 0;
  // Font or right-edge marker changed.
  virtual void AppearanceChanged() = 0;
  // After the notices of one change, or of one batch: the moment to bring the window up to date
  // once for all of them.
  virtual void ChangesEnded() = 0;
};

class TextView {
 public:
  TextView();

  void SetObserver(TextViewObserver* observer) { observer_ = observer; }

  // Replaces all text. Lines break at CR LF, lone CR and lone LF; a text ending in a line
  // break has an empty last line; the empty text has no lines at all. Any other character,
  // NUL and U+2028 included, is part of a line. The line break kind becomes the text's.
  void SetText(std::u16string_view text);
  // All lines joined with CR LF.
  std::u16string Text() const;
  // Length of Text() without building it.
  std::size_t TextLength() const;
  // Adds one line at the end. The line break kind stays.
  void AddLine(std::u16string_view line);
  // Removes all lines; the caret goes home. The line break kind stays.
  void Clear();
  int LineCount() const { return static_cast<int>(lineCount_); }
  // 0-based; valid until the next change.
  std::u16string_view Line(int index) const;
  // Length of a line without producing its text.
  std::size_t LineLength(int index) const;
  // Appends characters [begin, begin + count) of a line, clipped to its end, to `out`, and gives
  // the line's whole length. Unlike Line() it keeps no copy, so reading a whole view this way
  // holds only what the reader keeps.
  std::size_t CopyLine(int index, std::size_t begin, std::size_t count, std::u16string& out) const;

  // The same lines as SetText(Text() + piece), at a cost in proportion to the piece. This and
  // ReplaceFrom leave the line break kind to the caller, which knows the whole text they stand for.
  void AppendText(std::u16string_view piece);
  // Keeps lines [0, firstLine) and replaces the rest with the lines of `text`, split as SetText
  // splits; the same result as SetText(first lines joined with CR LF, a CR LF, then text) when
  // firstLine > 0, and as SetText(text) when it is 0.
  void ReplaceFrom(int firstLine, std::u16string_view text) { ReplaceFrom(firstLine, 0, text); }
  // Keeps lines [0, line) and the first `column` characters of line `line`, and appends `text`
  // to that: the same as ReplaceFrom(line, kept characters + text). `line` may equal
  // LineCount() (with column 0) to add after the last line.
  void ReplaceFrom(int line, std::size_t column, std::u16string_view text);

  // The kept text of lines [firstLine, endLine), each followed by the line break it was given
  // (CR LF, CR or LF; none after the last line). For text that was only ever set, replaced
  // or appended from whole strings, this is exactly the string those lines came from.
  std::u16string RawText(int firstLine, int endLine) const;

  CaretPos CaretXY() const { return caret_; }
  // Moves the caret; the control scrolls to show it only when it actually moved.
  void SetCaretXY(CaretPos pos);

  void BeginUpdate();
  void EndUpdate();

  int RightEdge() const { return rightEdge_; }
  ColorValue RightEdgeColor() const { return rightEdgeColor_; }
  void SetRightEdge(int column, ColorValue color);

  const FontInfo& Font() const { return font_; }
  void SetFont(const FontInfo& font);

  // The separator of the lines when the text is saved: the kind of the last text put in whole.
  LineBreakKind LineBreak() const { return lineBreak_; }
  void SetLineBreak(LineBreakKind kind) { lineBreak_ = kind; }
  // The kind of RawText(0, LineCount()), from counts kept as the text changes.
  LineBreakKind RawLineBreak() const;
  // Whether any line holds U+2028.
  bool HasLineSeparator() const { return separators_ > 0; }

  // Bytes held for the text, for memory accounting.
  std::size_t StorageBytes() const;

 private:
  // Lines live in blocks of about kBlockChars characters; a line never spans blocks. The view
  // holds everything received since the last clear, so a block keeps one byte per character
  // while it can: ASCII as itself, and up to 128 other characters by their index in `upper`
  // plus 0x80. Received text and hex dumps rarely use more distinct characters in a block than
  // that (a single-byte code page has no more than 128 above ASCII); a block that does holds
  // UTF-16 instead.
  struct Block {
    std::size_t firstLine = 0;
    bool wide = false;
    std::string narrow;
    std::u16string upper;
    std::u16string wideText;
    // Per line: (start of its text in the block << 2) | its line break. Lines start below
    // kBlockChars, so two bytes hold this.
    std::vector<std::uint16_t> lines;
    std::size_t separators = 0;  // U+2028 characters in the block
    std::size_t Size() const { return wide ? wideText.size() : narrow.size(); }
  };
  enum Break : std::uint32_t { kNone = 0, kCrLf = 1, kCr = 2, kLf = 3 };
  static constexpr std::size_t kBlockChars = 1 << 14;
  // Room for a short line that takes a block past kBlockChars, so that blocks do not double.
  static constexpr std::size_t kBlockReserve = kBlockChars + 256;

  std::size_t BlockOf(std::size_t line) const;
  static void AppendWidened(std::u16string& out, const Block& block, std::size_t begin, std::size_t end);
  // Appends the text of line `local` of `block`, without its line break.
  void AppendLineText(std::u16string& out, const Block& block, std::size_t local) const;
  void Widen(Block& block);
  void UseCodesOf(std::size_t blockIndex);
  void ClearBlocks();
  void LineRange(const Block& block, std::size_t local, std::size_t& begin, std::size_t& end) const;
  void StartFirstLine();
  void StartNewLine(Break kind);
  void AppendToLastLine(std::u16string_view segment, bool ascii);
  void AppendRaw(std::u16string_view text);
  void Truncate(std::size_t line, std::size_t column);
  // Takes the line breaks of lines [from, end) of a block, and its separators from character
  // `at` on, off the counts.
  void Uncount(Block& block, std::size_t from, std::size_t at);
  static std::size_t SeparatorsIn(const Block& block, std::size_t begin, std::size_t end);
  void DropCache() const;

  void NoteLinesChanged(int firstLine);
  void NoteCaretMoved();
  void NoteAppearanceChanged();
  void Flush();

  // A deque: growing never moves the blocks already there.
  std::deque<Block> blocks_;
  // For the block being appended to: the one-byte code of each character in its `upper`.
  std::vector<std::uint8_t> codes_;
  std::u16string codesLoaded_;
  std::size_t codesBlock_ = static_cast<std::size_t>(-1);
  std::size_t lineCount_ = 0;
  // Lines ending in each kind of Break, and U+2028 characters, in the whole text.
  std::size_t breakCounts_[4] = {};
  std::size_t separators_ = 0;
  // Widened copies of one-byte lines handed out by Line(); they live until the next change.
  mutable std::unordered_map<std::size_t, std::u16string> wideLines_;

  CaretPos caret_;
  int rightEdge_ = 0;
  ColorValue rightEdgeColor_ = kClWindow;
  FontInfo font_;
  LineBreakKind lineBreak_ = LineBreakKind::CrLf;
  TextViewObserver* observer_ = nullptr;

  int updateDepth_ = 0;
  int dirtyFrom_ = -1;  // first changed line pending notice, -1 for none
  bool caretDirty_ = false;
  bool appearanceDirty_ = false;
};

}  // namespace lorvane
