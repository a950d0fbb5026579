// Where keys, clicks and scroll commands put the caret and the view over a read-only text, and what a
// selection holds: the text view control's decisions, free of any window.
#pragma once

#include <string>
#include <utility>

#include "TextPos.h"
#include "TextView.h"

namespace lorvane {

enum class CaretMove { Left, Right, Up, Down, LineStart, LineEnd, TextStart, TextEnd, PageUp, PageDown };

// One scroll bar's commands; "back" is up or left, "forward" down or right.
enum class ScrollCommand { LineBack, LineForward, PageBack, PageForward, Start, End };

// The line and column at the view's top left corner.
struct ViewOrigin {
  int topLine = 0;
  int leftCol = 0;
  bool operator==(const ViewOrigin&) const = default;
};

// Whole rows and columns that fit the view, at least one of each.
struct ViewExtent {
  int rows = 1;
  int cols = 1;
};

// The fixed-pitch cell in pixels, and the blank margin before the first column.
struct CellSize {
  int lineHeight = 1;
  int charWidth = 1;
  int margin = 0;
  // The left edge of a column in the view's pixels.
  int ColumnX(int col, int leftCol) const { return margin + (col - leftCol) * charWidth; }
};

// Columns [begin, end) of one line are selected; end is the line's length + 1 when its line break
// is selected too. An empty range means nothing on the line is.
struct ColumnRange {
  int begin = 0;
  int end = 0;
  bool operator==(const ColumnRange&) const = default;
};

// Reads the text and nothing else: the caret, the selection's anchor and the view's origin are the
// caller's, passed in and handed back. Positions passed in may lie outside the text; results never do.
class TextCursor {
 public:
  explicit TextCursor(const TextView& text) : text_(text) {}

  // The nearest position in the text; {0, 0} when there are no lines.
  TextPos Clamp(TextPos pos) const;
  // The position after the last character.
  TextPos End() const;
  // Left and Right cross line ends; Up, Down and the page moves keep the column, cut to the
  // length of the line they reach.
  TextPos Moved(TextPos caret, CaretMove move, int pageRows) const;

  // What a double click selects: the run of word characters, or of other characters, that holds the
  // character after `pos` (the line's last one when `pos` is at or past its end). Empty on an empty
  // line.
  std::pair<TextPos, TextPos> WordAround(TextPos pos) const;
  // Letters and digits of ASCII, Latin-1, Latin Extended, Greek and Cyrillic, and '_'. Fixed here,
  // not taken from a locale, so that a double click selects the same on every system.
  static bool IsWordChar(char16_t c);

  // The text between the two ends in either order, lines joined with CR LF.
  std::u16string Selected(TextPos anchor, TextPos caret) const;
  // The part of `line` that the selection between the two ends covers.
  ColumnRange SelectedColumns(TextPos anchor, TextPos caret, int line) const;

  // The position nearest to a point in the view's pixels; a point above the view reaches lines
  // above its top, a point past a line's end the line's end.
  TextPos PosFromPoint(int x, int y, ViewOrigin origin, CellSize cell) const;

  int MaxTopLine(int rows) const;
  static int MaxLeftCol(int longestLine, int cols);
  // The origin nearest to `origin` that shows `pos`: unchanged when it is in sight.
  static ViewOrigin Showing(ViewOrigin origin, ViewExtent extent, TextPos pos);
  // Where one scroll bar's command takes its position, within [0, max].
  static int ScrollTarget(int position, ScrollCommand command, int page, int max);

 private:
  int LineLength(int line) const;

  const TextView& text_;
};

}  // namespace lorvane
