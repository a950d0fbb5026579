// The send box's bytes: the text in each encoding choice, then the line ending.
#include <gtest/gtest.h>

#include <string>

#include "EncodingChoice.h"
#include "HexText.h"
#include "SendText.h"
#include "SwitchableCodePages.h"

namespace lorvane {
namespace {

// Each case encodes the text under its encoding index, then appends the bytes of its line-ending
// choice. Both sides are compared as hex, so a mismatch shows byte values rather than raw bytes.
TEST(SendTextTest, TextInTheEncodingChoiceThenTheLineEnding) {
  const struct {
    const char* name;
    std::u16string text;
    int encoding;
    int postfix;
    std::string bytes;
  } cases[] = {
      {"UTF-8, NL & CR is LF then CR", u"Привет", kEncodingUtf8, kPostfixLfCr,
       "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n\r"},
      {"UTF-8 has no byte-order mark", u"A", kEncodingUtf8, kPostfixNone, "A"},
      {"866", u"Привет", kEncodingOem866, kPostfixLf, "\x8F\xE0\xA8\xA2\xA5\xE2\n"},
      {"ANSI Cyrillic", u"Привет", kEncodingAnsi, kPostfixCr, "\xCF\xF0\xE8\xE2\xE5\xF2\r"},
      {"ASCII substitutes", u"Aé Я", kEncodingAscii, kPostfixNone, "Ae ?"},
      {"no selection counts as ASCII", u"Я", -1, kPostfixNone, "?"},
      {"an index past the list counts as ASCII", u"Я", 9, kPostfixNone, "?"},
      {"HEX", u"48 69", kEncodingHex, kPostfixLf, "Hi\n"},
      {"HEX without a token sends only the line ending", u"zz", kEncodingHex, kPostfixLfCr, "\n\r"},
      {"an unknown line ending adds nothing", u"A", kEncodingUtf8, 4, "A"},
      {"no line ending selected adds nothing", u"A", kEncodingUtf8, -1, "A"},
  };
  SwitchableCodePages codePages;
  // The ANSI code page is fixed at 1251, so the "ANSI Cyrillic" case gives the same bytes whatever
  // system it runs on.
  codePages.ansi = 1251;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Hex(SendBytes(c.text, c.encoding, c.postfix, codePages)), Hex(c.bytes));
  }
}

TEST(SendTextTest, AsciiFallsBackTo437WhereUsAsciiIsMissing) {
  SwitchableCodePages codePages;
  // With code page 20127 reported missing, the ASCII choice encodes through 437, and é comes out
  // as 0x82 instead of a substitute.
  codePages.has20127 = false;
  EXPECT_EQ(Hex(SendBytes(u"é", kEncodingAscii, kPostfixNone, codePages)), Hex(std::string("\x82")));
}

}  // namespace
}  // namespace lorvane
