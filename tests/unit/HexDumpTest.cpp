// The hex dump view: row layout, offsets, rows over several reads, Clear in mid-row.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Bytes.h"
#include "CodePages.h"
#include "HexDump.h"
#include "Utf.h"

namespace lorvane {
namespace {

class HexDumpTest : public ::testing::Test {
 protected:
  // Each Feed is one read of the whole chunk.
  void Feed(const std::string& chunk) { hex.Receive(Bytes(chunk), chunk.size(), true); }
  std::string Text() const { return Utf16ToUtf8(view.Text()); }

  std::unique_ptr<CodePages> codePages = CreateSystemCodePages();
  TextView view;
  // Declared after view and codePages, so both are built before the dump that is constructed from
  // them.
  HexDump hex{view, *codePages};
};

TEST_F(HexDumpTest, RowLayout) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  };
  // A row is an 8-digit offset and three blanks, then sixteen byte values with a blank after each,
  // one more blank after the eighth and the sixteenth, then the text column and CR LF. The next
  // row's offset appears together with that row's first byte.
  const Case cases[] = {
      {"an unfinished row", "ABC", "00000000   41 42 43 "},
      {"a full row and the next one's offset", "0123456789:;<=>?@",
       "00000000   30 31 32 33 34 35 36 37  38 39 3A 3B 3C 3D 3E 3F  0123456789:;<=>?\r\n"
       "00000010   40 "},
      {"CR and LF show as blanks, other control bytes as they are",
       std::string("\r\n\t\x1b\0abcdefghijk", 16),
       "00000000   0D 0A 09 1B 00 61 62 63  64 65 66 67 68 69 6A 6B    " +
           std::string("\t\x1b\0abcdefghijk\r\n", 16)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view.Clear();
    hex.Reset();
    Feed(c.bytes);
    EXPECT_EQ(Text(), c.text);
  }
  // 77 = 11 for the offset, 48 for the byte values, 2 extra blanks and 16 text characters; the
  // line holds no CR LF.
  EXPECT_EQ(view.Line(0).size(), 77u) << "a full row is 77 characters";
}

TEST_F(HexDumpTest, TheTextColumnIsInTheAnsiCodePage) {
  const std::string bytes = "\xE9\xFC\x80" + std::string(13, 'x');
  Feed(bytes);
  // The text column starts at 11 + 24 + 1 + 24 + 1 = 61 and must equal the system's own decoding
  // of the bytes in the ANSI code page.
  EXPECT_EQ(view.Line(0).substr(61), codePages->Decode(codePages->AnsiCodePage(), bytes));
}

TEST_F(HexDumpTest, RowSplitOverReadsEqualsOneRead) {
  const std::string bytes = "The quick brown fox jumps\r\nover the lazy dog.";
  Feed(bytes);
  const std::string whole = Text();
  view.Clear();
  hex.Reset();
  // Three-byte reads split rows part-way, yet they must give the same text and count every byte.
  for (std::size_t i = 0; i < bytes.size(); i += 3) Feed(bytes.substr(i, 3));
  EXPECT_EQ(Text(), whole);
  EXPECT_EQ(hex.HexCount(), bytes.size());
}

TEST_F(HexDumpTest, ClearInMidRowContinuesTheRowAndTheOffsets) {
  Feed(std::string(20, 'a'));
  view.Clear();
  Feed(std::string(13, 'b'));
  // Clear removes the shown text but not the dump's row. The 12 b's finish the second row, whose
  // text column still holds its four a's, and the thirteenth b starts row 0x20; 20 + 13 = 33
  // bytes, one into that row.
  EXPECT_EQ(Text(), "62 62 62 62  62 62 62 62 62 62 62 62  aaaabbbbbbbbbbbb\r\n00000020   62 ");
  EXPECT_EQ(hex.HexIndex(), 1);
  EXPECT_EQ(hex.HexCount(), 33u);
}

TEST_F(HexDumpTest, TheOffsetGrowsPastEightDigits) {
  hex.Reset(0xFFFFFFF0u);
  // Reset's argument is the starting offset; the 17th byte starts row 0x100000000, shown with nine
  // digits rather than wrapping.
  Feed(std::string(17, 'z'));
  EXPECT_EQ(Utf16ToUtf8(view.Line(0).substr(0, 11)), "FFFFFFF0   ");
  EXPECT_EQ(Utf16ToUtf8(view.Line(1)), "100000000   7A ");
}

TEST_F(HexDumpTest, AppendsAfterTheTextAlreadyShown) {
  view.SetText(u"text\r\npending");
  Feed("AB");
  EXPECT_EQ(Text(), "text\r\npending00000000   41 42 ");
  // The dump follows "pending" with no line break; 7 + 17 characters on the second line match a
  // one-based caret at column 25.
  EXPECT_EQ(view.CaretXY(), (CaretPos{25, 2}));
}

// The whole text an update stands for is the view's lines joined with CR LF, then the rows.
TEST_F(HexDumpTest, AnUpdateGivesCrLfUnlessTheViewHoldsALineSeparator) {
  const struct {
    std::u16string before;
    LineBreakKind kind;
  } cases[] = {
      {u"", LineBreakKind::CrLf},
      {u"lines\nended\nby LF", LineBreakKind::CrLf},
      {u"one\rby CR", LineBreakKind::CrLf},
      {u"a\u2028b", LineBreakKind::LineSeparator},
  };
  for (const auto& c : cases) {
    view.SetText(c.before);
    Feed("AB");
    EXPECT_EQ(view.LineBreak(), c.kind) << Utf16ToUtf8(c.before);
  }
}

}  // namespace
}  // namespace lorvane
