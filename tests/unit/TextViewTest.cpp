// The text view model: splitting, appending and replacing, caret and batched notices.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "TextView.h"
#include "Utf.h"
#include "ViewLines.h"

namespace lorvane {
namespace {

// Joins the lines with CR LF between them and none after the last, so {} gives "" and {"a", ""}
// gives "a\r\n"; this is the expected Text() and the reference the random test rebuilds its text
// with.
std::u16string Join(const std::vector<std::u16string>& lines) {
  std::u16string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i > 0 ? u"\r\n" : u"") + lines[i];
  return text;
}

// Keeps every observer notice as a string in arrival order, so a test can compare the whole
// sequence at once, including the first changed line that LinesChanged reports.
struct Recorder : TextViewObserver {
  std::vector<std::string> notices;
  void LinesChanged(int firstLine) override { notices.push_back("lines " + std::to_string(firstLine)); }
  void CaretMoved() override { notices.push_back("caret"); }
  void AppearanceChanged() override { notices.push_back("appearance"); }
  void ChangesEnded() override { notices.push_back("end"); }
};

TEST(TextViewTest, SetTextSplitsAtEveryKindOfLineBreak) {
  struct Case {
    std::u16string text;
    std::vector<std::u16string> lines;
  };
  // The explicit length 3 keeps the NUL, which a plain literal would end at; the case checks that
  // a NUL splits no line.
  const std::u16string withNul(u"a\0b", 3);
  const Case cases[] = {
      {u"", {}},
      {u"abc", {u"abc"}},
      {u"abc\r\n", {u"abc", u""}},
      {u"a\r\nb\rc\nd", {u"a", u"b", u"c", u"d"}},
      {u"\r\n\r\n", {u"", u"", u""}},
      {u"\n\r", {u"", u"", u""}},
      {u"a\r\r\nb", {u"a", u"", u"b"}},
      {withNul + u"\r\n" + withNul, {withNul, withNul}},
      {u"x\u2028y", {u"x\u2028y"}},
      {u"Привет\rмир", {u"Привет", u"мир"}},
  };
  // Text() joins the lines with CR LF, but RawText keeps each break as given: "a\r\r\nb" gives
  // "a", "" and "b", a CR then a CR LF, and "\n\r" gives three empty lines because an LF followed
  // by a CR is two breaks.
  for (const Case& c : cases) {
    TextView view;
    view.SetText(c.text);
    EXPECT_EQ(LinesOf(view), c.lines) << Utf16ToUtf8(c.text);
    EXPECT_EQ(view.Text(), Join(c.lines));
    EXPECT_EQ(view.TextLength(), Join(c.lines).size());
    EXPECT_EQ(view.RawText(0, view.LineCount()), c.text) << "the text is kept with its own line breaks";
  }
}

// AppendText and ReplaceFrom against their definitions by SetText, over random texts that mix
// one-byte and wider characters and run over several storage blocks.
TEST(TextViewTest, AppendAndReplaceEqualTheirDefinitions) {
  // The fixed seed makes a failing step fail again at the same step on every run.
  std::mt19937 random(7);
  // The explicit length 14 keeps the NUL among the characters drawn.
  const std::u16string alphabet(u"ab\r\n\r\n\0Я€xé\u00FF\u2028", 14);
  // Now and then a run of many distinct characters, more than a block keeps in one byte each.
  auto randomText = [&](std::size_t maxLength) {
    // The length is drawn from 0 to maxLength inclusive, so empty pieces occur too.
    std::u16string text(random() % (maxLength + 1), u' ');
    const bool many = random() % 8 == 0;
    for (char16_t& c : text)
      c = many && random() % 2 == 0 ? static_cast<char16_t>(0x100 + random() % 400)
                                    : alphabet[random() % alphabet.size()];
    return text;
  };
  TextView view;
  std::vector<std::u16string> expected;
  for (int step = 0; step < 400; ++step) {
    // On steps 0, 50 and so on up to 350 a piece may reach 70000 characters and cross block
    // limits; every other piece has at most 40.
    const std::size_t length = step % 50 == 0 ? 70000 : 40;
    const std::u16string piece = randomText(length);
    const int count = view.LineCount();
    // Each of the four operations also rebuilds the expected lines from its definition through
    // Join and Split, so the view is compared against plain string work.
    switch (random() % 4) {
      case 0:
        view.AppendText(piece);
        expected = Split(Join(expected) + piece);
        break;
      case 1: {
        // A line from 0 to count inclusive; replacing from line count adds the piece after the
        // last line.
        const int line = static_cast<int>(random() % (count + 1));
        view.ReplaceFrom(line, piece);
        expected.resize(static_cast<std::size_t>(line));
        expected = Split(line > 0 ? Join(expected) + u"\r\n" + piece : piece);
        break;
      }
      case 2: {
        if (count == 0) break;
        const int line = static_cast<int>(random() % count);
        // The column may equal the line's length, so replacing from just past the last character
        // is covered.
        const std::size_t column = random() % (view.LineLength(line) + 1);
        const std::u16string kept = expected[static_cast<std::size_t>(line)].substr(0, column);
        view.ReplaceFrom(line, column, piece);
        expected.resize(static_cast<std::size_t>(line));
        expected = Split((line > 0 ? Join(expected) + u"\r\n" : u"") + kept + piece);
        break;
      }
      default:
        view.AddLine(piece);
        expected = count == 0 ? Split(piece) : Split(Join(expected) + u"\r\n" + piece);
        // Split of "" yields no lines, as SetText of "" shows, yet AddLine on an empty view still
        // makes one line.
        if (expected.empty()) expected.emplace_back();  // an empty view gets a line even for ""
        break;
    }
    ASSERT_EQ(LinesOf(view), expected) << "step " << step;
    ASSERT_EQ(view.TextLength(), Join(expected).size());
    // The kept counts of line breaks and separators follow every cut and every addition.
    ASSERT_EQ(view.RawLineBreak(), LineBreakKindOf(view.RawText(0, view.LineCount()))) << "step " << step;
    if (count > 0) {
      const int line = static_cast<int>(random() % static_cast<unsigned>(view.LineCount()));
      // The start may be one past the line's end; the expected text clamps it with min, so copying
      // from there appends nothing, and the leading ">" checks that CopyLine appends instead of
      // overwriting.
      const std::size_t begin = random() % (view.LineLength(line) + 2);
      std::u16string copied = u">";
      view.CopyLine(line, begin, 7, copied);
      const std::u16string& whole = expected[static_cast<std::size_t>(line)];
      ASSERT_EQ(copied, u">" + whole.substr(std::min(begin, whole.size()), 7)) << "step " << step;
    }
  }
}

TEST(TextViewTest, SetTextTakesTheLineBreakKindOfItsText) {
  const struct {
    std::u16string text;
    LineBreakKind kind;
  } cases[] = {
      {u"", LineBreakKind::CrLf},
      {u"no break", LineBreakKind::CrLf},
      {u"a\r\nb\r\n", LineBreakKind::CrLf},
      {u"a\rb\r", LineBreakKind::Cr},
      {u"a\nb\n", LineBreakKind::Lf},
      {u"a\rb\n", LineBreakKind::CrLf},
      {u"a\r\nb\u2028", LineBreakKind::LineSeparator},
      {u"\u2028", LineBreakKind::LineSeparator},
      {u"a\u2029b", LineBreakKind::CrLf},  // the paragraph separator is no line break
  };
  for (const auto& c : cases) {
    TextView view;
    // Presetting CR shows that SetText takes its kind from the text: "" then gives CR LF, not the
    // CR set before.
    view.SetLineBreak(LineBreakKind::Cr);
    view.SetText(c.text);
    EXPECT_EQ(view.LineBreak(), c.kind) << Utf16ToUtf8(c.text);
    EXPECT_EQ(view.RawLineBreak(), c.kind) << Utf16ToUtf8(c.text);
  }
}

TEST(TextViewTest, AddingALineOrClearingKeepsTheLineBreakKind) {
  TextView view;
  view.SetText(u"only\nlf");
  view.AddLine(u"note");
  EXPECT_EQ(view.LineBreak(), LineBreakKind::Lf);
  EXPECT_EQ(view.RawLineBreak(), LineBreakKind::CrLf) << "the added line ends the last one with CR LF";
  view.Clear();
  EXPECT_EQ(view.LineBreak(), LineBreakKind::Lf);
  EXPECT_EQ(view.RawLineBreak(), LineBreakKind::CrLf) << "an empty view holds no break";
  EXPECT_FALSE(view.HasLineSeparator());
}

TEST(TextViewTest, AddLineGoesAfterTheLastLine) {
  TextView view;
  view.AddLine(u"one");
  // SetText replaces the line added before it; "a\r\n" holds two lines, so "two" becomes the
  // third, after the empty one.
  view.SetText(u"a\r\n");
  view.AddLine(u"two");
  EXPECT_EQ(LinesOf(view), (std::vector<std::u16string>{u"a", u"", u"two"}));
}

TEST(TextViewTest, CaretNoticeOnlyWhenThePositionChanges) {
  TextView view;
  Recorder recorder;
  view.SetObserver(&recorder);
  // A new view's caret is already at {1, 1}, so this call changes nothing and the test expects no
  // notice.
  view.SetCaretXY({1, 1});
  EXPECT_TRUE(recorder.notices.empty()) << "a restored caret must not scroll the view";
  view.SetCaretXY({3, 2});
  // Even a single change outside a batch is followed by the "end" notice.
  EXPECT_EQ(recorder.notices, (std::vector<std::string>{"caret", "end"}));
  EXPECT_EQ(view.CaretXY(), (CaretPos{3, 2}));
}

TEST(TextViewTest, BatchSendsOneNoticeWithTheFirstChangedLineAtTheOutermostEnd) {
  TextView view;
  view.SetText(u"a\r\nb\r\nc\r\nd");
  Recorder recorder;
  view.SetObserver(&recorder);
  // Batches nest: only the outermost EndUpdate sends notices, once each, and the lines notice
  // names the lowest changed line, 1 from the changes at 3 and 1. The text goes a,b,c,x, then a,y,
  // then a,yz.
  view.BeginUpdate();
  view.ReplaceFrom(3, u"x");
  view.BeginUpdate();
  view.ReplaceFrom(1, u"y");
  view.AppendText(u"z");
  view.SetCaretXY({2, 2});
  view.SetRightEdge(9, kClSilver);
  view.EndUpdate();
  EXPECT_TRUE(recorder.notices.empty());
  view.EndUpdate();
  EXPECT_EQ(recorder.notices, (std::vector<std::string>{"lines 1", "caret", "appearance", "end"}));
  EXPECT_EQ(view.Text(), u"a\r\nyz");
  EXPECT_EQ(view.RightEdge(), 9);
  EXPECT_EQ(view.RightEdgeColor(), kClSilver);
}

TEST(TextViewTest, ClearEmptiesTheViewAndSendsTheCaretHome) {
  TextView view;
  view.SetText(u"a\r\nb");
  view.SetCaretXY({2, 2});
  view.Clear();
  EXPECT_EQ(view.LineCount(), 0);
  EXPECT_EQ(view.Text(), u"");
  EXPECT_EQ(view.CaretXY(), (CaretPos{1, 1}));
}

TEST(TextViewTest, LineViewsStayValidUntilTheNextChange) {
  TextView view;
  view.SetText(u"narrow\r\nшире\r\nnarrow too");
  // The views are taken before many more Line calls and must still read their lines; the lines mix
  // one-byte and wider characters.
  std::u16string_view first = view.Line(0);
  std::u16string_view second = view.Line(1);
  std::u16string_view third = view.Line(2);
  for (int i = 0; i < 100; ++i) (void)view.Line(i % 3);
  EXPECT_EQ(first, u"narrow");
  EXPECT_EQ(second, u"шире");
  EXPECT_EQ(third, u"narrow too");
}

TEST(TextViewTest, FontAndLineBreakAreKept) {
  TextView view;
  // The defaults of a new view.
  EXPECT_EQ(view.Font().name, u"Courier New");
  EXPECT_EQ(view.Font().size, 10);
  EXPECT_EQ(view.Font().color, kClWindowText);
  FontInfo font;
  font.name = u"Consolas";
  font.size = 12;
  view.SetFont(font);
  EXPECT_EQ(view.Font().name, u"Consolas");
  view.SetLineBreak(LineBreakKind::Lf);
  EXPECT_EQ(view.LineBreak(), LineBreakKind::Lf);
}

}  // namespace
}  // namespace lorvane
