// The POSIX code page tables against the shared vectors measured with Windows' converter.
#include <gtest/gtest.h>

#include <string>

#include "CodePageVectors.h"
#include "HexText.h"
#include "PosixCodePages.h"
#include "Utf.h"

namespace lorvane {
namespace {

class PosixCodePagesTest : public ::testing::Test {
 protected:
  PosixCodePages codePages;
};

// Each case is compared in hex so that a mismatch shows the exact code units on both sides, and
// the failure message names the code page and the input bytes.
TEST_F(PosixCodePagesTest, DecodesTheSharedVectors) {
  for (const vectors::DecodeCase& c : vectors::kDecodeCases)
    EXPECT_EQ(Hex(codePages.Decode(c.codePage, c.bytes)), Hex(c.text))
        << "code page " << c.codePage << ", bytes " << Hex(c.bytes);
}

// These inputs end part way through a sequence, and the expected text from the shared vectors
// fixes what must come out for them.
TEST_F(PosixCodePagesTest, ASequenceCutOffByTheEndLosesNothingAfterIt) {
  for (const vectors::DecodeCase& c : vectors::kCutOffByTheEndCases)
    EXPECT_EQ(Hex(codePages.Decode(c.codePage, c.bytes)), Hex(c.text)) << "bytes " << Hex(c.bytes);
}

// This is the reverse direction over the same kind of shared vectors, with the text shown in hex
// when a case fails.
TEST_F(PosixCodePagesTest, EncodesTheSharedVectors) {
  for (const vectors::EncodeCase& c : vectors::kEncodeCases)
    EXPECT_EQ(Hex(codePages.Encode(c.codePage, c.text)), Hex(c.bytes))
        << "code page " << c.codePage << ", text " << Hex(c.text);
}

// The lambda wraps Decode as a plain callable for the digest helpers. It captures the fixture's
// object by reference, so it must not outlive the test body that made it.
auto DecodeWith(PosixCodePages& codePages) {
  return [&codePages](std::uint32_t codePage, std::string_view bytes) {
    return codePages.Decode(codePage, bytes);
  };
}

// Encode gets the same wrapper, with the same rule about lifetime.
auto EncodeWith(PosixCodePages& codePages) {
  return [&codePages](std::uint32_t codePage, std::u16string_view text) {
    return codePages.Encode(codePage, text);
  };
}

// Each single-byte page's whole table is reduced to one digest through the two callables and
// compared with the digest measured on Windows, so any single differing entry fails that page.
TEST_F(PosixCodePagesTest, EverySingleByteTableMatchesWindowsWhole) {
  for (const vectors::SingleByteDigestCase& c : vectors::kSingleByteDigests)
    EXPECT_EQ(vectors::SingleByteDigest(c.codePage, DecodeWith(codePages), EncodeWith(codePages)), c.digest)
        << "code page " << c.codePage;
}

TEST_F(PosixCodePagesTest, Utf8CorpusMatchesWindows) {
  EXPECT_EQ(vectors::Utf8CorpusDigest(DecodeWith(codePages), EncodeWith(codePages)),
            vectors::kUtf8CorpusDigest);
}

// The pointer-and-length Decode and the out-parameter Encode append to the string they are given,
// so the "ab" and "x" already there must still lead the result.
TEST_F(PosixCodePagesTest, ConversionsAppendToWhatIsThere) {
  std::u16string text = u"ab";
  codePages.Decode(866, reinterpret_cast<const std::uint8_t*>("\x8F"), 1, text);
  EXPECT_EQ(text, u"abП");
  std::string bytes = "x";
  codePages.Encode(kCodePageUtf8, u"Я", bytes);
  EXPECT_EQ(bytes, "x\xD0\xAF");
}

TEST_F(PosixCodePagesTest, KnowsWhichPagesItCarries) {
  for (std::uint32_t codePage : {20127u, 437u, 866u, 1251u, 1252u, 65001u})
    EXPECT_TRUE(codePages.IsInstalled(codePage));
  for (std::uint32_t codePage : {0u, 1250u, 932u, 65000u}) EXPECT_FALSE(codePages.IsInstalled(codePage));
  // The ANSI code page is fixed at 1251, and it must itself be one of the carried tables.
  EXPECT_EQ(codePages.AnsiCodePage(), 1251u);
  EXPECT_TRUE(codePages.IsInstalled(codePages.AnsiCodePage()));
}

// For a page it does not carry, both directions return an empty result rather than passing the
// input through.
TEST_F(PosixCodePagesTest, PageItDoesNotCarryConvertsNothing) {
  EXPECT_EQ(codePages.Decode(1250, "abc"), u"");
  EXPECT_EQ(codePages.Encode(1250, u"abc"), "");
}

// Objects from the factory answer like the tables tested above: the same ANSI page and the same
// decoding for page 866.
TEST_F(PosixCodePagesTest, SystemCodePagesAreTheseTables) {
  const auto system = CreateSystemCodePages();
  EXPECT_EQ(system->AnsiCodePage(), 1251u);
  EXPECT_EQ(system->Decode(866, "\x8F\xE0\xA8"), u"При");
}

}  // namespace
}  // namespace lorvane
