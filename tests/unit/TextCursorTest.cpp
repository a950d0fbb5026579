// The text view's rules with no window: caret moves, words, selections, hit tests and scrolling.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "TextCursor.h"
#include "Utf.h"

namespace lorvane {

void PrintTo(const TextPos& pos, std::ostream* os) {
  *os << "{" << pos.line << ", " << pos.col << "}";
}
void PrintTo(const ViewOrigin& origin, std::ostream* os) {
  *os << "{top " << origin.topLine << ", left " << origin.leftCol << "}";
}
void PrintTo(const ColumnRange& range, std::ostream* os) {
  *os << "[" << range.begin << ", " << range.end << ")";
}

namespace {

TextView TextOf(std::u16string_view text) {
  TextView view;
  view.SetText(text);
  return view;
}

const char* NameOf(CaretMove move) {
  static const char* const kNames[] = {"Left",    "Right",     "Up",      "Down",   "LineStart",
                                       "LineEnd", "TextStart", "TextEnd", "PageUp", "PageDown"};
  return kNames[static_cast<int>(move)];
}

TEST(TextCursorTest, KeysMoveTheCaret) {
  // Lines: "ab", "", "Привет мир" (10), "xyz".
  const TextView text = TextOf(u"ab\r\n\r\nПривет мир\r\nxyz");
  const struct {
    TextPos from;
    CaretMove move;
    TextPos to;
  } cases[] = {
      {{0, 1}, CaretMove::Left, {0, 0}},
      {{1, 0}, CaretMove::Left, {0, 2}},  // to the end of the line before
      {{2, 0}, CaretMove::Left, {1, 0}},  // onto an empty line
      {{0, 0}, CaretMove::Left, {0, 0}},  // the start of the text
      {{2, 3}, CaretMove::Left, {2, 2}},
      {{0, 1}, CaretMove::Right, {0, 2}},
      {{0, 2}, CaretMove::Right, {1, 0}},  // to the start of the next line
      {{1, 0}, CaretMove::Right, {2, 0}},
      {{2, 9}, CaretMove::Right, {2, 10}},
      {{3, 3}, CaretMove::Right, {3, 3}},  // the end of the text
      {{2, 9}, CaretMove::Up, {1, 0}},     // the column cut to an empty line
      {{3, 2}, CaretMove::Up, {2, 2}},
      {{0, 1}, CaretMove::Up, {0, 1}},  // the first line keeps the column
      {{0, 2}, CaretMove::Down, {1, 0}},
      {{1, 0}, CaretMove::Down, {2, 0}},
      {{2, 9}, CaretMove::Down, {3, 3}},  // the column cut to a shorter line
      {{3, 1}, CaretMove::Down, {3, 1}},  // the last line keeps the column
      {{2, 5}, CaretMove::LineStart, {2, 0}},
      {{1, 0}, CaretMove::LineStart, {1, 0}},
      {{2, 3}, CaretMove::LineEnd, {2, 10}},
      {{1, 0}, CaretMove::LineEnd, {1, 0}},
      {{2, 5}, CaretMove::TextStart, {0, 0}},
      {{0, 1}, CaretMove::TextEnd, {3, 3}},
      {{3, 3}, CaretMove::TextEnd, {3, 3}},
      // Pages of two rows.
      {{3, 2}, CaretMove::PageUp, {1, 0}},
      {{2, 7}, CaretMove::PageUp, {0, 2}},
      {{1, 0}, CaretMove::PageUp, {0, 0}},  // past the first line: onto it
      {{0, 2}, CaretMove::PageDown, {2, 2}},
      {{2, 9}, CaretMove::PageDown, {3, 3}},  // past the last line: onto it, column cut
      {{3, 1}, CaretMove::PageDown, {3, 1}},
      // Positions outside the text are brought into it first.
      {{9, 9}, CaretMove::Left, {3, 2}},
      {{-4, 1}, CaretMove::Right, {0, 2}},
      {{1, 7}, CaretMove::Up, {0, 0}},
  };
  const TextCursor cursor(text);
  for (const auto& c : cases) {
    EXPECT_EQ(cursor.Moved(c.from, c.move, 2), c.to)
        << NameOf(c.move) << " from {" << c.from.line << ", " << c.from.col << "}";
  }
}

TEST(TextCursorTest, PageMovesGoByThePageSize) {
  std::u16string lines;
  for (int i = 0; i < 100; ++i) lines += u"line\r\n";
  const TextView text = TextOf(lines);  // 101 lines, the last one empty
  const TextCursor cursor(text);
  const struct {
    TextPos from;
    CaretMove move;
    int page;
    TextPos to;
  } cases[] = {
      {{50, 3}, CaretMove::PageUp, 30, {20, 3}},    {{50, 3}, CaretMove::PageDown, 30, {80, 3}},
      {{29, 3}, CaretMove::PageUp, 30, {0, 3}},     {{30, 3}, CaretMove::PageUp, 30, {0, 3}},
      {{71, 3}, CaretMove::PageDown, 30, {100, 0}}, {{70, 3}, CaretMove::PageDown, 30, {100, 0}},
      {{99, 4}, CaretMove::PageDown, 1, {100, 0}},  {{1, 4}, CaretMove::PageUp, 1, {0, 4}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cursor.Moved(c.from, c.move, c.page), c.to)
        << NameOf(c.move) << " by " << c.page << " from line " << c.from.line;
  }
}

TEST(TextCursorTest, EveryMoveInAnEmptyTextStaysAtTheStart) {
  const TextView text;
  const TextCursor cursor(text);
  for (int move = 0; move <= static_cast<int>(CaretMove::PageDown); ++move) {
    for (const TextPos from : {TextPos{0, 0}, TextPos{3, 5}, TextPos{-1, -1}}) {
      EXPECT_EQ(cursor.Moved(from, static_cast<CaretMove>(move), 10), TextPos{})
          << NameOf(static_cast<CaretMove>(move));
    }
  }
  EXPECT_EQ(cursor.End(), TextPos{});
}

TEST(TextCursorTest, ClampBringsAPositionIntoTheText) {
  const TextView text = TextOf(u"abc\r\n\r\nПривет");
  const struct {
    TextPos pos;
    TextPos clamped;
  } cases[] = {{{0, 0}, {0, 0}},  {{0, 3}, {0, 3}},  {{0, 4}, {0, 3}},  {{1, 2}, {1, 0}},
               {{2, 6}, {2, 6}},  {{2, 7}, {2, 6}},  {{3, 0}, {2, 0}},  {{9, 9}, {2, 6}},
               {{-1, 2}, {0, 2}}, {{0, -5}, {0, 0}}, {{-3, -3}, {0, 0}}};
  const TextCursor cursor(text);
  for (const auto& c : cases) EXPECT_EQ(cursor.Clamp(c.pos), c.clamped) << c.pos.line << ", " << c.pos.col;

  const TextView empty;
  EXPECT_EQ(TextCursor(empty).Clamp({2, 3}), TextPos{});
}

TEST(TextCursorTest, WordCharactersAreLettersDigitsAndUnderscore) {
  const std::u16string words =
      u"azAZ09_"
      u"éÉßÿÀÖØöøªµº"                             // Latin-1
      u"ĀŁőžƒǅȳɏ"                                 // Latin Extended-A and -B
      u"ẞạỹ"                                      // Latin Extended Additional
      u"ΑΩαωάΐϊϋώςϐϴϷϿ"                           // Greek
      u"АЯабяЁёЇїЄєЎўҐґӀӿԀԯ";  // Cyrillic
  const std::u16string others =
      u" \t\r\n.,;:!?-+*/\\=<>()[]{}\"'`~@#$%^&|"
      u"\u00A0«»·×÷¡¿§©®°±¹²³¼"          // Latin-1 that is no letter
      u"\u037E\u0387\u0384\u0375\u03F6"  // Greek question mark, ano teleia, tonos, lower numeral sign, ϶
      u"\u0482\u0483\u0489"              // Cyrillic thousands sign and combining marks
      u"№€—…\u2028\uFEFF\uFFFD\u4E2D\u0661";
  for (char16_t c : words) EXPECT_TRUE(TextCursor::IsWordChar(c)) << Utf16ToUtf8(std::u16string(1, c));
  for (char16_t c : others) EXPECT_FALSE(TextCursor::IsWordChar(c)) << static_cast<int>(c);
}

TEST(TextCursorTest, DoubleClickSelectsTheRunAroundThePosition) {
  const TextView text = TextOf(u"alpha beta\r\nПривет мир\r\nabc_123+x\r\na...b  c\r\n\r\nЁлка-ёжик");
  const struct {
    TextPos pos;
    std::u16string word;
    int begin;
  } cases[] = {
      {{0, 0}, u"alpha", 0},  {{0, 3}, u"alpha", 0},
      {{0, 5}, u" ", 5},  // the space after "alpha": the run of non-word characters
      {{0, 8}, u"beta", 6},   {{0, 10}, u"beta", 6},  // at the line's end: its last character's run
      {{0, 40}, u"beta", 6},                          // a click past the line's end
      {{1, 0}, u"Привет", 0}, {{1, 5}, u"Привет", 0},
      {{1, 8}, u"мир", 7},    {{2, 1}, u"abc_123", 0},
      {{2, 7}, u"+", 7},      {{2, 8}, u"x", 8},
      {{3, 2}, u"...", 1},    {{3, 5}, u"  ", 5},
      {{5, 2}, u"Ёлка", 0},   {{5, 4}, u"-", 4},
      {{5, 6}, u"ёжик", 5},   {{9, 1}, u"Ёлка", 0},  // below the last line: on the last line
  };
  const TextCursor cursor(text);
  for (const auto& c : cases) {
    const auto [begin, end] = cursor.WordAround(c.pos);
    const std::string where = std::to_string(c.pos.line) + ", " + std::to_string(c.pos.col);
    EXPECT_EQ(begin.col, c.begin) << where;
    EXPECT_EQ(begin.line, end.line) << where;
    EXPECT_EQ(cursor.Selected(begin, end), c.word) << where;
  }

  const auto onEmptyLine = cursor.WordAround({4, 3});
  EXPECT_EQ(onEmptyLine.first, (TextPos{4, 0})) << "an empty line has no word";
  EXPECT_EQ(onEmptyLine.second, onEmptyLine.first);
  const TextView empty;
  const auto inEmptyText = TextCursor(empty).WordAround({0, 0});
  EXPECT_EQ(inEmptyText.first, inEmptyText.second);
}

TEST(TextCursorTest, SelectedTextJoinsLinesWithCrLf) {
  const TextView text = TextOf(u"alpha beta\ngamma\r\rdelta");  // the empty line comes from "\r\r"
  const struct {
    TextPos anchor;
    TextPos caret;
    std::u16string selected;
  } cases[] = {
      {{0, 6}, {0, 10}, u"beta"},
      {{1, 0}, {3, 1}, u"gamma\r\n\r\nd"},
      {{3, 1}, {1, 0}, u"gamma\r\n\r\nd"},  // the caret before the anchor
      {{0, 10}, {1, 0}, u"\r\n"},           // only a line break
      {{2, 0}, {3, 0}, u"\r\n"},
      {{1, 2}, {1, 2}, u""},
      {{0, 0}, {3, 5}, u"alpha beta\r\ngamma\r\n\r\ndelta"},
      {{0, 6}, {9, 99}, u"beta\r\ngamma\r\n\r\ndelta"},  // an end outside the text
      {{-1, 0}, {0, 5}, u"alpha"},
  };
  const TextCursor cursor(text);
  for (const auto& c : cases) {
    EXPECT_EQ(Utf16ToUtf8(cursor.Selected(c.anchor, c.caret)), Utf16ToUtf8(c.selected))
        << c.anchor.line << ", " << c.anchor.col << " to " << c.caret.line << ", " << c.caret.col;
  }
  EXPECT_EQ(cursor.Selected({0, 0}, cursor.End()), text.Text());
  const TextView empty;
  EXPECT_EQ(TextCursor(empty).Selected({0, 0}, {5, 5}), u"");
}

TEST(TextCursorTest, SelectedColumnsMarkTheLineBreaksInside) {
  const TextView text = TextOf(u"alpha beta\r\ngamma\r\n\r\ndelta");
  const TextCursor cursor(text);
  const struct {
    TextPos anchor;
    TextPos caret;
    int line;
    ColumnRange columns;
  } cases[] = {
      {{0, 6}, {3, 2}, 0, {6, 11}},                               // to the end and the line break
      {{0, 6}, {3, 2}, 1, {0, 6}},                                // the whole line and its break
      {{0, 6}, {3, 2}, 2, {0, 1}},                                // an empty line: only its break
      {{0, 6}, {3, 2}, 3, {0, 2}},  {{3, 2}, {0, 6}, 1, {0, 6}},  // reversed ends
      {{1, 1}, {1, 4}, 1, {1, 4}},  {{1, 1}, {1, 4}, 0, {}},
      {{1, 1}, {1, 4}, 2, {}},      {{1, 5}, {2, 0}, 1, {5, 6}},  // only the break
      {{1, 5}, {2, 0}, 2, {0, 0}},  {{2, 3}, {2, 3}, 2, {}},      // no selection
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cursor.SelectedColumns(c.anchor, c.caret, c.line), c.columns)
        << c.anchor.line << ", " << c.anchor.col << " to " << c.caret.line << ", " << c.caret.col << ", line "
        << c.line;
  }
}

TEST(TextCursorTest, PointsHitTheNearestPosition) {
  std::u16string lines;
  for (int i = 0; i < 20; ++i) lines += u"0123456789abcdefghij\r\n";
  lines += u"short";
  const TextView text = TextOf(lines);  // lines 0..19 of 20 characters, line 20 of 5
  const TextCursor cursor(text);
  const CellSize cell{16, 8, 2};
  const ViewOrigin origin{10, 3};
  const struct {
    int x;
    int y;
    TextPos pos;
  } cases[] = {
      {2, 0, {10, 3}},                            // the first column's left edge
      {2 + 3, 15, {10, 3}},                       // the left half of a character: before it
      {2 + 4, 15, {10, 4}},                       // the right half: after it
      {2 + 8 * 5, 16, {11, 8}}, {0, 0, {10, 3}},  // in the margin
      {-30, 40, {12, 3}},                         // left of the view
      {9999, 0, {10, 20}},                        // past the line's end
      {10, -1, {9, 4}},                           // just above the view: the line above the top
      {10, -16, {9, 4}},        {10, -17, {8, 4}},
      {10, -9999, {0, 4}},      {10, 16 * 10, {20, 4}},  // the short last line
      {100, 16 * 10, {20, 5}},  {10, 9999, {20, 4}},     // below the last line
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cursor.PosFromPoint(c.x, c.y, origin, cell), c.pos) << c.x << ", " << c.y;
  }
  for (int col = origin.leftCol; col <= 20; ++col) {
    EXPECT_EQ(cursor.PosFromPoint(cell.ColumnX(col, origin.leftCol), 0, origin, cell), (TextPos{10, col}))
        << "the caret drawn at a column's edge is where a click there puts it";
  }
  const TextView empty;
  EXPECT_EQ(TextCursor(empty).PosFromPoint(50, 50, origin, cell), TextPos{});
}

TEST(TextCursorTest, ShowingScrollsJustEnoughToShowThePosition) {
  const ViewOrigin origin{10, 5};
  const ViewExtent extent{5, 20};  // lines 10..14, columns 5..24
  const struct {
    TextPos pos;
    ViewOrigin shown;
  } cases[] = {
      {{10, 5}, {10, 5}},    {{14, 24}, {10, 5}},  // the corners: in sight already
      {{12, 10}, {10, 5}},   {{9, 10}, {9, 5}},    // a line above: it becomes the top one
      {{0, 10}, {0, 5}},     {{15, 10}, {11, 5}},  // a line below: it becomes the bottom one
      {{500, 10}, {496, 5}}, {{12, 4}, {10, 4}},   // a column left: it becomes the first
      {{12, 0}, {10, 0}},    {{12, 25}, {10, 6}},  // a column right: it becomes the last
      {{15, 40}, {11, 21}},  {{2, 1}, {2, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextCursor::Showing(origin, extent, c.pos), c.shown) << c.pos.line << ", " << c.pos.col;
  }
  EXPECT_EQ(TextCursor::Showing({}, {1, 1}, {7, 3}), (ViewOrigin{7, 3})) << "a view of one cell";
}

TEST(TextCursorTest, TheViewStopsAtTheLastPageAndOneColumnPastTheLongestLine) {
  std::u16string lines;
  for (int i = 0; i < 99; ++i) lines += u"x\r\n";
  const TextView text = TextOf(lines);  // 100 lines
  const TextCursor cursor(text);
  EXPECT_EQ(cursor.MaxTopLine(30), 70);
  EXPECT_EQ(cursor.MaxTopLine(100), 0);
  EXPECT_EQ(cursor.MaxTopLine(200), 0);
  const TextView empty;
  EXPECT_EQ(TextCursor(empty).MaxTopLine(1), 0);
  EXPECT_EQ(TextCursor::MaxLeftCol(50, 20), 31);
  EXPECT_EQ(TextCursor::MaxLeftCol(19, 20), 0);
  EXPECT_EQ(TextCursor::MaxLeftCol(20, 20), 1) << "the caret after the longest line needs a column";
  EXPECT_EQ(TextCursor::MaxLeftCol(0, 1), 0);
}

TEST(TextCursorTest, ScrollCommandsMoveEitherAxisWithinItsRange) {
  // Vertically a 100-line text in 30 rows; horizontally a 50-character line in 20 columns.
  const struct Axis {
    const char* name;
    int page;
    int max;
  } vertical{"vertical", 30, 70}, horizontal{"horizontal", 20, 31};
  const struct {
    const Axis& axis;
    int position;
    ScrollCommand command;
    int target;
  } cases[] = {
      {vertical, 10, ScrollCommand::LineBack, 9},      {vertical, 0, ScrollCommand::LineBack, 0},
      {vertical, 10, ScrollCommand::LineForward, 11},  {vertical, 70, ScrollCommand::LineForward, 70},
      {vertical, 40, ScrollCommand::PageBack, 10},     {vertical, 29, ScrollCommand::PageBack, 0},
      {vertical, 40, ScrollCommand::PageForward, 70},  {vertical, 10, ScrollCommand::PageForward, 40},
      {vertical, 40, ScrollCommand::Start, 0},         {vertical, 40, ScrollCommand::End, 70},
      {vertical, 90, ScrollCommand::LineBack, 70},  // past the range (the text got shorter)
      {horizontal, 5, ScrollCommand::LineBack, 4},     {horizontal, 0, ScrollCommand::LineBack, 0},
      {horizontal, 5, ScrollCommand::LineForward, 6},  {horizontal, 31, ScrollCommand::LineForward, 31},
      {horizontal, 25, ScrollCommand::PageBack, 5},    {horizontal, 19, ScrollCommand::PageBack, 0},
      {horizontal, 5, ScrollCommand::PageForward, 25}, {horizontal, 12, ScrollCommand::PageForward, 31},
      {horizontal, 12, ScrollCommand::Start, 0},       {horizontal, 12, ScrollCommand::End, 31},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextCursor::ScrollTarget(c.position, c.command, c.axis.page, c.axis.max), c.target)
        << c.axis.name << " from " << c.position << " by command " << static_cast<int>(c.command);
  }
  EXPECT_EQ(TextCursor::ScrollTarget(0, ScrollCommand::End, 30, 0), 0) << "nothing to scroll";
  EXPECT_EQ(TextCursor::ScrollTarget(0, ScrollCommand::PageForward, 30, 0), 0);
}

}  // namespace
}  // namespace lorvane
