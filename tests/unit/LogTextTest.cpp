// The saved log's bytes: byte-order mark, separators by line break kind, code pages, blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CodePages.h"
#include "Error.h"
#include "ErrorMessage.h"
#include "FileErrors.h"
#include "LogText.h"
#include "TextView.h"
#include "Utf.h"

namespace lorvane {
namespace {

// Keeps what is written, and the size of each write.
class StringWriter : public FileWriter {
 public:
  std::string bytes;
  std::vector<std::size_t> writes;
  std::size_t failAfter = static_cast<std::size_t>(-1);
  void Write(const void* data, std::size_t size) override {
    const std::size_t fits = std::min(size, failAfter - bytes.size());
    bytes.append(static_cast<const char*>(data), fits);
    writes.push_back(size);
    if (fits < size) throw StreamWriteError();
  }
  void Commit() override {}
};

class LogTextTest : public ::testing::Test {
 protected:
  std::string Save(const TextView& view, std::uint32_t codePage) {
    StringWriter writer;
    WriteLogText(view, codePage, *codePages, writer);
    return writer.bytes;
  }

  std::unique_ptr<CodePages> codePages = CreateSystemCodePages();
};

// The view's kind comes from the last text set whole; its lines are joined by that separator
// whatever breaks they came with.
TEST_F(LogTextTest, LinesAreJoinedByTheViewsLineBreakKind) {
  const struct {
    const char* name;
    std::u16string text;
    std::string bytes;  // after the byte-order mark
  } cases[] = {
      {"finished lines leave an empty last line", u"abc\r\ndef\r\n", "abc\r\ndef\r\n"},
      {"a pending line ends the file", u"abc\r\ndef\r\ngh", "abc\r\ndef\r\ngh"},
      {"LF alone", u"a\nb\nc", "a\nb\nc"},
      {"CR alone", u"a\rb\r", "a\rb\r"},
      {"CR and LF both: CR LF", u"a\nb\rc", "a\r\nb\r\nc"},
      {"U+2028 anywhere: every break is one", u"a\r\nb\u2028c\nd",
       "a\xE2\x80\xA8"
       "b\xE2\x80\xA8"
       "c\xE2\x80\xA8"
       "d"},
      {"one line without a break", u"only", "only"},
      {"empty lines", u"\r\n\r\n", "\r\n\r\n"},
  };
  for (const auto& c : cases) {
    TextView view;
    view.SetText(c.text);
    EXPECT_EQ(Save(view, kCodePageUtf8), "\xEF\xBB\xBF" + c.bytes) << c.name;
  }
}

TEST_F(LogTextTest, AnEmptyViewIsTheByteOrderMarkUnderUtf8AndNothingElsewhere) {
  TextView view;
  EXPECT_EQ(Save(view, kCodePageUtf8), "\xEF\xBB\xBF");
  for (std::uint32_t codePage : {kCodePageUsAscii, kCodePageOem866, codePages->AnsiCodePage()})
    EXPECT_EQ(Save(view, codePage), "") << codePage;
}

TEST_F(LogTextTest, TextIsInTheCodePageWithTheConvertersSubstitutes) {
  TextView view;
  view.SetText(u"Код\r\nA€");
  EXPECT_EQ(Save(view, kCodePageOem866), "\x8A\xAE\xA4\r\nA?");
  EXPECT_EQ(Save(view, kCodePageUsAscii), codePages->Encode(kCodePageUsAscii, u"Код\r\nA€"));
  EXPECT_EQ(Save(view, kCodePageUsAscii).find_first_of("\x8A\xAE\xA4"), std::string::npos)
      << "no Cyrillic letter survives US-ASCII";
  EXPECT_EQ(Save(view, 1252), "???\r\nA\x80");
}

// The writer converts in blocks; whatever falls on a block's edge (a surrogate pair, a
// separator, a line longer than several blocks) comes out as converting the whole text does.
TEST_F(LogTextTest, BlocksConvertToWhatTheWholeTextConvertsTo) {
  std::mt19937 random(11);
  const std::u16string pieces[] = {u"a", u"Ж", u"😀", u"\xD800", u"\xDC00", u"\r\n", u"\n", u"€", u"\u2028"};
  for (int round = 0; round < 12; ++round) {
    // The first block's edge falls inside a surrogate pair in every other round.
    std::u16string text = std::u16string(kLogBlockChars - 1 - round % 4, u'.') + u"😀😀😀\r\n😀";
    // Runs of filler put the pieces at every position relative to a block's edge.
    const std::size_t filler = kLogBlockChars - 3 + random() % 6;
    while (text.size() < 3 * kLogBlockChars) {
      if (random() % 40 == 0) text.append(filler, u'.');
      text += pieces[random() % std::size(pieces)];
    }
    if (round % 3 == 0) text.append(4 * kLogBlockChars + 1, u'x');  // one line of several blocks
    TextView view;
    view.SetText(text);
    std::u16string joined;
    for (int line = 0; line < view.LineCount(); ++line) {
      if (line > 0) joined += LogSeparator(view.LineBreak());
      joined += view.Line(line);
    }
    for (std::uint32_t codePage : {kCodePageUtf8, kCodePageOem866, kCodePageUsAscii}) {
      StringWriter writer;
      WriteLogText(view, codePage, *codePages, writer);
      const std::string mark = codePage == kCodePageUtf8 ? "\xEF\xBB\xBF" : "";
      ASSERT_EQ(writer.bytes, mark + codePages->Encode(codePage, joined))
          << "round " << round << " page " << codePage;
      // No write holds much more than a block: the whole text is never converted at once.
      EXPECT_GT(writer.writes.size(), 3u);
      EXPECT_LE(*std::max_element(writer.writes.begin(), writer.writes.end()), 3 * (kLogBlockChars + 2));
    }
  }
}

TEST_F(LogTextTest, AFailedWriteStopsWithWhatWasWrittenKept) {
  TextView view;
  view.SetText(std::u16string(3 * kLogBlockChars, u'z'));
  StringWriter writer;
  writer.failAfter = kLogBlockChars + 10;
  EXPECT_EQ(MessageOf([&] { WriteLogText(view, kCodePageUsAscii, *codePages, writer); }),
            "Stream write error");
  EXPECT_EQ(writer.bytes, std::string(kLogBlockChars + 10, 'z'));
  EXPECT_EQ(writer.writes.size(), 2u) << "nothing is written after the failure";
}

}  // namespace
}  // namespace lorvane
