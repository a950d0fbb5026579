// The received text view: line assembly, clear markers, display, caret follow-up, decoding.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Bytes.h"
#include "CodePages.h"
#include "ReceivedText.h"
#include "Utf.h"
#include "ViewLines.h"

namespace lorvane {
namespace {

using Lines = std::vector<std::u16string>;

// gtest builds a fresh fixture for each TEST_F. received is declared after view and codePages,
// which it references, so they exist before it does.
class ReceivedTextTest : public ::testing::Test {
 protected:
  // The chunk is passed as bytes plus an explicit length, with UTF-8 and auto-scroll on unless a
  // case says otherwise.
  void Feed(const std::string& chunk, std::uint32_t codePage = kCodePageUtf8, bool autoScroll = true) {
    received.Receive(Bytes(chunk), chunk.size(), codePage, autoScroll);
  }
  // The pending bytes are copied into a std::string so that they compare directly with a case's
  // expected text.
  std::string BufLine() const {
    const std::vector<std::uint8_t> bytes = received.BufLine();
    return std::string(bytes.begin(), bytes.end());
  }

  std::unique_ptr<CodePages> codePages = CreateSystemCodePages();
  TextView view;
  ReceivedText received{view, *codePages};
};

TEST_F(ReceivedTextTest, LineAssemblyAndMarkers) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    Lines lines;              // the view afterwards
    std::u16string finished;  // FStringList's text form
    std::string pending;      // FBufLine
  };
  // Together the cases pin the rules. A line is finished only when more bytes follow its CR LF. A
  // lone CR or LF finishes nothing. A marker acts only once its own line is finished. Two markers
  // in one chunk both act, while a third waits for the next chunk.
  const Case cases[] = {
      {"a line and a pending one", {"abc\r\ndef"}, {u"abc", u"def"}, u"abc\r\n", "def"},
      {"CR LF as the chunk's last two bytes ends no line", {"abc\r\n"}, {u"abc", u""}, u"", "abc\r\n"},
      {"it is finished together with the next line",
       {"abc\r\n", "xy\r\nz"},
       {u"abc", u"xy", u"z"},
       u"abc\r\nxy\r\n",
       "z"},
      {"empty lines", {"\r\n\r\nq"}, {u"", u"", u"q"}, u"\r\n\r\n", "q"},
      {"lone CR and LF end no line", {"a\rb\nc\r\n"}, {u"a", u"b", u"c", u""}, u"", "a\rb\nc\r\n"},
      {"CR LF split over two reads", {"ab\r", "\ncd\r\nx"}, {u"ab", u"cd", u"x"}, u"ab\r\ncd\r\n", "x"},
      {"a UTF-8 character split over reads", {"\xD0", "\x96!"}, {u"Ж!"}, u"", "\xD0\x96!"},
      {"@CLEAR@ drops what came before", {"Hello@CLEAR@\r\nWorld\r\nX"}, {u"World", u"X"}, u"World\r\n", "X"},
      {"two @clear@ in one tick",
       {"a\r\n@clear@\r\nb\r\n@clear@\r\nc\r\nd"},
       {u"b", u"", u"c", u"d"},
       u"b\r\n\r\nc\r\n",
       "d"},
      {"a marker still pending does nothing",
       {"x\r\n@clear@\r\n"},
       {u"x", u"@clear@", u""},
       u"x\r\n",
       "@clear@\r\n"},
      {"it acts once its line is finished", {"x\r\n@clear@\r\n", "y\r\nz"}, {u"y", u"z"}, u"y\r\n", "z"},
      {"ESC [J leaves the line break after it", {"\x1b[J\r\nA\r\nB"}, {u"", u"A", u"B"}, u"\r\nA\r\n", "B"},
      {"ESC [j", {"old\r\n\x1b[jnew\r\nB"}, {u"new", u"B"}, u"new\r\n", "B"},
      {"a marker cut by a read", {"old\r\n@cle", "ar@\r\nnew\r\nB"}, {u"new", u"B"}, u"new\r\n", "B"},
      {"a third @clear@ waits for the next chunk",
       {"1\r\n@clear@\r\n2\r\n@clear@\r\n3\r\n@clear@\r\n4\r\n5"},
       {u"2", u"", u"3", u"@clear@", u"4", u"5"},
       u"2\r\n\r\n3\r\n@clear@\r\n4\r\n",
       "5"},
      {"... and then acts",
       {"1\r\n@clear@\r\n2\r\n@clear@\r\n3\r\n@clear@\r\n4\r\n5", "6"},
       {u"4", u"56"},
       u"4\r\n",
       "56"},
  };
  // Clearing before each case lets the cases share one fixture without carrying state into each
  // other.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    received.Clear();
    for (const std::string& chunk : c.chunks) Feed(chunk);
    EXPECT_EQ(LinesOf(view), c.lines);
    EXPECT_EQ(received.StringListText(), c.finished);
    EXPECT_EQ(BufLine(), c.pending);
  }
}

// Nothing received may be lost when the finished lines are set again from text after a marker.
TEST_F(ReceivedTextTest, NulDoesNotCutTheTextAfterAClearMarker) {
  // The length 27 is given because the literal holds NULs, where a C-string constructor would
  // stop. The parts count 5 + 9 + 7 + 5 + 1.
  Feed(std::string("old\r\n@clear@\r\nab\0cd\r\nef\0\r\ng", 27));
  const std::u16string nul(1, u'\0');
  EXPECT_EQ(LinesOf(view), (Lines{u"ab" + nul + u"cd", u"ef" + nul, u"g"}));
}

TEST_F(ReceivedTextTest, DecodingFollowsTheCodePage) {
  Feed("\x80\xE0\r\n\xA4", kCodePageOem866);
  EXPECT_EQ(LinesOf(view), (Lines{u"Ар", u"д"}));
  // Under UTF-8 the two pending 0xA4 bytes are lone continuation bytes, each shown as U+FFFD. The
  // finished line stays as it was decoded in 866.
  Feed("\xA4", kCodePageUtf8);
  // The finished line keeps its encoding; the pending bytes are decoded anew.
  EXPECT_EQ(LinesOf(view), (Lines{u"Ар", u"\uFFFD\uFFFD"}));
}

TEST_F(ReceivedTextTest, CaretFollowsTheEndOrStaysWhereTheUserPutIt) {
  Feed("one\r\ntwo\r\nthree");
  EXPECT_EQ(view.CaretXY(), (CaretPos{6, 3}));
  view.SetCaretXY({2, 1});
  // With auto-scroll off, the caret stays where the user put it even though two lines were added.
  Feed("\r\nfour\r\nfive", kCodePageUtf8, false);
  EXPECT_EQ(view.CaretXY(), (CaretPos{2, 1}));
  Feed("!", kCodePageUtf8, true);
  EXPECT_EQ(view.CaretXY(), (CaretPos{6, 5}));
}

TEST_F(ReceivedTextTest, ClearEmptiesEverything) {
  Feed("a\r\nb\r\nc");
  received.Clear();
  EXPECT_EQ(view.LineCount(), 0);
  EXPECT_EQ(received.StringListText(), u"");
  EXPECT_EQ(BufLine(), "");
  Feed("x");
  EXPECT_EQ(LinesOf(view), (Lines{u"x"}));
}

// A line added straight into the view stays only until the next chunk is shown.
TEST_F(ReceivedTextTest, LinesAddedToTheViewGoAtTheNextChunk) {
  // The view now holds "a", the pending "bc", and a note line with "more" appended to it. The next
  // chunk rebuilds the view from the finished lines plus the pending bytes, so the note
  // disappears.
  Feed("a\r\nbc");
  view.AddLine(u"note");
  view.AppendText(u"more");
  EXPECT_EQ(LinesOf(view), (Lines{u"a", u"bc", u"notemore"}));
  Feed("d");
  EXPECT_EQ(LinesOf(view), (Lines{u"a", u"bcd"}));
}

// The kind is that of the whole text shown: the finished lines' text form ends each of them in
// CR LF, so only a U+2028 overrides it once one line is finished.
TEST_F(ReceivedTextTest, TheViewTakesTheLineBreakKindOfTheTextShown) {
  const struct {
    const char* name;
    std::vector<std::string> chunks;
    LineBreakKind kind;
  } cases[] = {
      {"nothing finished, no break", {"abc"}, LineBreakKind::CrLf},
      {"a finished line", {"abc\r\ndef"}, LineBreakKind::CrLf},
      {"pending lines ended by LF", {"a\nb\n", "c\n"}, LineBreakKind::Lf},
      {"pending lines ended by CR", {"a\rb\r", "c"}, LineBreakKind::Cr},
      {"LF lines, then a finished line", {"a\nb\n", "c\r\nd"}, LineBreakKind::CrLf},
      {"a CR LF still pending", {"a\r\n"}, LineBreakKind::CrLf},
      {"CR then LF in separate pending reads", {"a\r", "b\n"}, LineBreakKind::CrLf},
      {"U+2028 pending",
       {"a\xE2\x80\xA8"
        "b"},
       LineBreakKind::LineSeparator},
      {"U+2028 in a finished line",
       {"a\xE2\x80\xA8"
        "b\r\nc\r\nd",
        "e"},
       LineBreakKind::LineSeparator},
      {"U+2028 split over reads", {"a\xE2\x80", "\xA8"}, LineBreakKind::LineSeparator},
      {"U+2028 gone with a clear marker", {"\xE2\x80\xA8\r\n@clear@\r\nx\ny"}, LineBreakKind::Lf},
  };
  for (const auto& c : cases) {
    received.Clear();
    // The view is reset to CrLf before each case, so a kind left over from the previous case
    // cannot pass as this case's result.
    view.SetLineBreak(LineBreakKind::CrLf);
    for (const std::string& chunk : c.chunks) Feed(chunk);
    EXPECT_EQ(view.LineBreak(), c.kind) << c.name;
  }
}

}  // namespace
}  // namespace lorvane
