// The settings file's value forms and its place beside the program.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ErrorMessage.h"
#include "SettingsText.h"
#include "Utf.h"

namespace lorvane {
namespace {

// An empty optional means the text must be rejected.
struct IntegerCase {
  const char* text;
  std::optional<std::int32_t> value;
};

TEST(SettingsTextTest, IntegerForms) {
  // The cases show the accepted forms. Leading spaces are allowed, trailing ones are not. A sign
  // may come before a $, x, X, 0x or 0X prefix. Hex values wrap into 32 bits, so $FFFFFFFF is -1,
  // but $100000000, needing 33 bits, is rejected. Decimals outside the int32 range are rejected,
  // and leading zeros are allowed.
  const IntegerCase cases[] = {
      {"0", 0},
      {"7", 7},
      {"007", 7},
      {"+7", 7},
      {"-7", -7},
      {"  12", 12},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"$9", 9},
      {"x9", 9},
      {"X9", 9},
      {"0x9", 9},
      {"0X9", 9},
      {"$aBcD", 0xABCD},
      {"-$10", -16},
      {"+0x10", 16},
      {"$7FFFFFFF", 2147483647},
      {"$80000000", INT32_MIN},
      {"$FFFFFFFF", -1},
      {"0xFFFFFFFF", -1},
      {"$000000001", 1},
      {"$100000000", std::nullopt},
      {"9x", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"$G", std::nullopt},
      {"12 ", std::nullopt},
      {"1 2", std::nullopt},
      {"--1", std::nullopt},
      {"$-1", std::nullopt},
      {"0b1", std::nullopt},
      {"1e3", std::nullopt},
      {"\xD9\xA3", std::nullopt},  // a digit of another script
  };
  for (const IntegerCase& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(ParseInteger(Utf8ToUtf16(c.text)), c.value);
  }
}

TEST(SettingsTextTest, IntegerTextIsPlainDecimal) {
  const std::pair<std::int32_t, const char*> cases[] = {
      {0, "0"}, {9, "9"}, {-1, "-1"}, {2147483647, "2147483647"}, {INT32_MIN, "-2147483648"}};
  // Each value must round-trip through IntegerText and ParseInteger, including INT32_MIN, whose
  // magnitude has no positive int32.
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(Utf16ToUtf8(IntegerText(value)), text);
    EXPECT_EQ(ParseInteger(IntegerText(value)), value);
  }
}

struct ColorCase {
  const char* text;
  ColorValue value;
  const char* written;
};

TEST(SettingsTextTest, ColourForms) {
  // Names are read in any case but written in one spelling. Numeric forms read to the same value:
  // 255, $000000FF and clRed are equal, and -16777208 is 0xFF000008 in two's complement. Values
  // without a name are written as $ and eight upper-case hex digits.
  const ColorCase cases[] = {
      {"clRed", 0x000000FF, "clRed"},
      {"clred", 0x000000FF, "clRed"},
      {"CLRED", 0x000000FF, "clRed"},
      {"$000000FF", 0x000000FF, "clRed"},
      {"255", 0x000000FF, "clRed"},
      {"clWindowText", 0xFF000008, "clWindowText"},
      {"$FF000008", 0xFF000008, "clWindowText"},
      {"-16777208", 0xFF000008, "clWindowText"},
      {"clMedGray", 0x00A4A0A0, "clMedGray"},
      {"clSkyBlue", 0x00F0CAA6, "clSkyBlue"},
      {"clMoneyGreen", 0x00C0DCC0, "clMoneyGreen"},
      {"clCream", 0x00F0FBFF, "clCream"},
      {"cl3DDkShadow", 0xFF000015, "cl3DDkShadow"},
      {"clHotLight", 0xFF00001A, "clHotLight"},
      {"clMenuBar", 0xFF00001E, "clMenuBar"},
      {"clNone", 0x1FFFFFFF, "clNone"},
      {"clDefault", 0x20000000, "clDefault"},
      {"$123456", 0x00123456, "$00123456"},
      {"$ff000019", 0xFF000019, "$FF000019"},  // system colour 25 has no name
      {"-1", 0xFFFFFFFF, "$FFFFFFFF"},
  };
  for (const ColorCase& c : cases) {
    SCOPED_TRACE(c.text);
    const ColorValue value = ColorFromText(Utf8ToUtf16(c.text));
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(Utf16ToUtf8(ColorText(value)), c.written);
  }
}

TEST(SettingsTextTest, EveryNamedColourReadsBackAsItsName) {
  int named = 0;
  // The system-colour values 0xFF000000 to 0xFF00001E cover 31 indices. Those written with a $ are
  // skipped, and every named one must read back to its value.
  for (ColorValue index = 0; index <= 30; ++index) {
    const std::u16string text = ColorText(0xFF000000 | index);
    if (text[0] == u'$') continue;
    ++named;
    EXPECT_EQ(ColorFromText(text), 0xFF000000 | index) << Utf16ToUtf8(text);
  }
  EXPECT_EQ(named, 30) << "every system colour index but 25 has a name";
  const char* explicitNames[] = {"clBlack",  "clMaroon", "clGreen",   "clOlive",  "clNavy",
                                 "clPurple", "clTeal",   "clGray",    "clSilver", "clLime",
                                 "clYellow", "clBlue",   "clFuchsia", "clAqua",   "clWhite"};
  // Each of these names must survive name → value → name unchanged.
  for (const char* name : explicitNames) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Utf16ToUtf8(ColorText(ColorFromText(Utf8ToUtf16(name)))), name);
  }
}

TEST(SettingsTextTest, AnUnreadableColourIsAnError) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "'' is not a valid integer value"},
      {"red", "'red' is not a valid integer value"},
      {"clRed ", "'clRed ' is not a valid integer value"},
      {"$1FFFFFFFF", "'$1FFFFFFFF' is not a valid integer value"},
  };
  // Every unreadable text is reported as an invalid integer quoting the text as given, including a
  // trailing space and a hex form too long for 32 bits.
  for (const auto& [text, message] : cases)
    EXPECT_EQ(MessageOf([&] { ColorFromText(Utf8ToUtf16(text)); }), message);
}

TEST(SettingsTextTest, TheFileSitsBesideTheProgramWithItsName) {
  // Only a dot in the last path component starts an extension. Only the last extension is
  // replaced, whatever its case. A name with no extension or a bare trailing dot gets ".ini"
  // added, and a dot in a directory name is left alone.
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"C:\\Tools\\Lorvane.exe", u"C:\\Tools\\Lorvane.ini"},
      {u"C:\\Tools\\Lorvane.v2.exe", u"C:\\Tools\\Lorvane.v2.ini"},
      {u"C:\\Tools\\Lorvane", u"C:\\Tools\\Lorvane.ini"},
      {u"C:\\my.tools\\Lorvane", u"C:\\my.tools\\Lorvane.ini"},
      {u"C:\\Tools\\Lorvane.", u"C:\\Tools\\Lorvane.ini"},
      {u"/opt/lorvane/lorvane", u"/opt/lorvane/lorvane.ini"},
      {u"C:Lorvane.EXE", u"C:Lorvane.ini"},
  };
  for (const auto& [program, settings] : cases)
    EXPECT_EQ(SettingsFilePath(program), settings) << Utf16ToUtf8(program);
}

}  // namespace
}  // namespace lorvane
