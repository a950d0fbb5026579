// The send box's hexadecimal tokens.
#include <gtest/gtest.h>

#include <string>

#include "HexText.h"
#include "HexTokens.h"

namespace lorvane {
namespace {

TEST(HexTokensTest, EachTokenThatReadsGivesItsLowestByte) {
  const struct {
    std::u16string text;
    std::string bytes;
  } cases[] = {
      {u"48 65 6C 6C 6F", "Hello"},
      {u"1FF", "\xFF"},
      {u"41  42", "AB"},
      {u"ff 0a", "\xFF\n"},
      // Leading zeros do not count; a ninth significant digit does.
      {u"0041 00000000041 FFFFFFFF 100000000", "AA\xFF"},
      {u"0", std::string(1, '\0')},
      // Not hexadecimal numbers: skipped without a word, the others still sent.
      {u"0x41 41h G1 -41 +41 41.0 42", "B"},
      {u"Привет 43", "C"},
      // Every character 1 to 32 separates, at either end too.
      {u"\t41\x01\x1F"
       u"42\r\n43 ",
       "ABC"},
      {u" \t\r\n ", ""},
      {u"", ""},
      // Quoted tokens lose their marks; a doubled mark inside is one mark.
      {u"\"41\" \"4 2\" \"\" 43", "AC"},
      {u"\"4\"\"1\"", ""},
      // A closing mark ends the token even without a separator after it.
      {u"\"41\"42", "AB"},
      // An unmatched mark runs to the end of the text.
      {u"42 \"41", "BA"},
      {u"42 \"41 43", "B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    std::string out;
    AppendHexTokens(c.text, out);
    EXPECT_EQ(Hex(out), Hex(c.bytes));
  }
}

}  // namespace
}  // namespace lorvane
