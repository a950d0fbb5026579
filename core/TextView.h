// The read-only text view's model: lines, caret, right-edge marker, font, batched change notices.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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
enum class LineBreakKind { CrLf, Lf, Cr };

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
};

class TextView {
 public:
  TextView();

  void SetObserver(TextViewObserver* observer) { observer_ = observer; }

  // Replaces all text. Lines break at CR LF, lone CR and lone LF; a text ending in a line
  // break has an empty last line; the empty text has no lines at all.
  void SetText(std::u16string_view text);
  // All lines joined with CR LF.
  std::u16string Text() const;
  // Length of Text() without building it.
  std::size_t TextLength() const;
  // Adds one line at the end.
  void AddLine(std::u16string_view line);
  void Clear();
  int LineCount() const { return static_cast<int>(lines_.size()); }
  // 0-based; valid until the next change.
  std::u16string_view Line(int index) const { return lines_[static_cast<std::size_t>(index)]; }

  // The same result as SetText(Text() + piece), at a cost in proportion to the piece.
  void AppendText(std::u16string_view piece);
  // Keeps lines [0, firstLine) and replaces the rest with the lines of `text`, split as SetText
  // splits; the same result as SetText(first lines joined with CR LF, a CR LF, then text) when
  // firstLine > 0, and as SetText(text) when it is 0.
  void ReplaceFrom(int firstLine, std::u16string_view text);

  CaretPos CaretXY() const { return caret_; }
  // Moves the caret; the control scrolls to show it when it actually moved.
  void SetCaretXY(CaretPos pos);

  void BeginUpdate();
  void EndUpdate();

  int RightEdge() const { return rightEdge_; }
  ColorValue RightEdgeColor() const { return rightEdgeColor_; }
  void SetRightEdge(int column, ColorValue color);

  const FontInfo& Font() const { return font_; }
  void SetFont(const FontInfo& font);

  LineBreakKind LineBreak() const { return lineBreak_; }
  void SetLineBreak(LineBreakKind kind) { lineBreak_ = kind; }

 private:
  // The storage is free to change; the receive path relies only on the public operations.
  void NoteLinesChanged(int firstLine);
  void NoteCaretMoved();
  void NoteAppearanceChanged();
  void Flush();

  std::vector<std::u16string> lines_;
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
