// The system converter behind the code page seam, against the conversion vectors every platform shares.
#include <gtest/gtest.h>

#include <string>

#include "CodePageVectors.h"
#include "CodePages.h"
#include "HexText.h"

namespace lorvane {
namespace {

// GoogleTest builds a new fixture object for each test, so every test gets its own converter from
// CreateSystemCodePages.
class Win32CodePagesTest : public ::testing::Test {
 protected:
  std::unique_ptr<CodePages> pages_ = CreateSystemCodePages();
};

TEST_F(Win32CodePagesTest, DecodesTheSharedCases) {
  for (const auto& c : vectors::kDecodeCases) {
    // One test walks the whole shared list, so the trace names the code page and input of
    // whichever case fails.
    SCOPED_TRACE(testing::Message() << "code page " << c.codePage << ", bytes " << Hex(c.bytes));
    EXPECT_EQ(Hex(pages_->Decode(c.codePage, c.bytes)), Hex(c.text));
  }
}

TEST_F(Win32CodePagesTest, EncodesTheSharedCases) {
  for (const auto& c : vectors::kEncodeCases) {
    SCOPED_TRACE(testing::Message() << "code page " << c.codePage << ", text " << Hex(c.text));
    EXPECT_EQ(Hex(pages_->Encode(c.codePage, c.text)), Hex(c.bytes));
  }
}

// Each single-byte page is checked through one digest over its whole table. The lambdas route the
// shared digest function's decode and encode calls to this converter.
TEST_F(Win32CodePagesTest, SingleBytePagesMatchTheirWholeTables) {
  for (const auto& c : vectors::kSingleByteDigests) {
    EXPECT_EQ(
        vectors::SingleByteDigest(
            c.codePage,
            [this](std::uint32_t page, std::string_view bytes) { return pages_->Decode(page, bytes); },
            [this](std::uint32_t page, std::u16string_view text) { return pages_->Encode(page, text); }),
        c.digest)
        << "code page " << c.codePage;
  }
}

// The UTF-8 corpus, malformed input included, folds into one digest that must equal the one every
// platform shares.
TEST_F(Win32CodePagesTest, Utf8MatchesOnMalformedInput) {
  EXPECT_EQ(vectors::Utf8CorpusDigest(
                [this](std::uint32_t page, std::string_view bytes) { return pages_->Decode(page, bytes); },
                [this](std::uint32_t page, std::u16string_view text) { return pages_->Encode(page, text); }),
            vectors::kUtf8CorpusDigest);
}

TEST_F(Win32CodePagesTest, AppendsToWhatIsAlreadyThere) {
  // The receive path decodes into a line that already holds text; the save path encodes page by page.
  std::u16string text = u"Ok ";
  const std::uint8_t bytes[] = {0x8F, 0xE0, 0xA8};
  // The three OEM 866 bytes are appended after the "Ok " already in the line, not written over it.
  pages_->Decode(kCodePageOem866, bytes, sizeof bytes, text);
  // A zero-length decode must leave the line as it is.
  pages_->Decode(kCodePageUtf8, bytes, 0, text);
  EXPECT_EQ(text, u"Ok При");
  std::string out = "Ok ";
  // Encoding appends to the bytes already in out, as the save path needs when it encodes one page
  // after another.
  pages_->Encode(kCodePageOem866, u"При", out);
  // Encoding empty text must add no bytes.
  pages_->Encode(kCodePageUtf8, u"", out);
  EXPECT_EQ(out, "Ok \x8F\xE0\xA8");
}

TEST_F(Win32CodePagesTest, OffersEveryPageThePortTextNeeds) {
  for (std::uint32_t page : {kCodePageUsAscii, kCodePageOem437, kCodePageOem866, kCodePageUtf8})
    EXPECT_TRUE(pages_->IsInstalled(page)) << "code page " << page;
  // The ANSI page the converter itself reports must also be installed.
  EXPECT_TRUE(pages_->IsInstalled(pages_->AnsiCodePage()));
  // A page number the system does not have must report false.
  EXPECT_FALSE(pages_->IsInstalled(12345));
}

}  // namespace
}  // namespace lorvane
