// The settings file's text: how lines are read, values found, and the whole written back.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "IniFile.h"
#include "Utf.h"

namespace lorvane {
namespace {

// The UTF-8 byte-order mark; Bytes starts with it even when the file has no entries.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Absence shows as "(none)", so it differs from a present empty value.
std::string Value(const IniFile& ini, std::u16string_view section, std::u16string_view key) {
  const std::optional<std::u16string> value = ini.Value(section, key);
  return value ? Utf16ToUtf8(*value) : "(none)";
}

// The file as written, without its byte-order mark, CR LF shown as "|".
std::string Written(const IniFile& ini) {
  // Every line end written must be CR LF: each pair becomes '|', and a lone CR or LF fails the
  // test.
  std::string bytes = ini.Bytes();
  EXPECT_EQ(bytes.substr(0, 3), kBom);
  bytes.erase(0, 3);
  std::string shown;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes.compare(i, 2, "\r\n") == 0) {
      shown += '|';
      // Steps over the pair's LF.
      ++i;
    } else {
      EXPECT_NE(bytes[i], '\r');
      EXPECT_NE(bytes[i], '\n');
      shown += bytes[i];
    }
  }
  return shown;
}

struct LookupCase {
  const char* label;
  std::string file;
  std::u16string section;
  std::u16string key;
  std::string expected;
};

TEST(IniFileTest, ReadingRules) {
  // Names and values are trimmed of blanks and compared in any letter case. The first matching
  // entry wins, and only the first section of a name is searched. Lines above any section, lines
  // starting with ';' after blanks, and lines without '=' never match. CR, LF and CR LF each end a
  // line, while LF CR is two line ends, and NUL ends the text.
  const LookupCase cases[] = {
      {"plain entry", "[Settings]\r\nSpeed=7\r\n", u"Settings", u"Speed", "7"},
      {"blanks around the equals sign and the line", "  [ settings ]  \n\t speed \t= 7 \t\n", u"Settings",
       u"Speed", "7"},
      {"section and key in any letter case", "[SETTINGS]\nSPEED=7\n", u"settings", u"speed", "7"},
      {"value holds later equals signs", "[S]\nK= a=b = c \n", u"S", u"K", "a=b = c"},
      {"empty value is present", "[S]\nK=\n", u"S", u"K", ""},
      {"first of two entries", "[S]\nK=1\nK=2\n", u"S", u"K", "1"},
      {"first of two sections", "[Font]\nName=A\n[Font]\nName=B\nSize=9\n", u"Font", u"Size", "(none)"},
      {"lines above the first section", "K=1\n[S]\nOther=2\n", u"S", u"K", "(none)"},
      {"comment", "[S]\n;K=1\n", u"S", u"K", "(none)"},
      {"comment after blanks", "[S]\n   ;K=1\nK=2\n", u"S", u"K", "2"},
      {"CR alone ends a line", "[S]\rK=1\rL=2", u"S", u"L", "2"},
      {"LF CR is two line ends", "[S]\n\rK=1\n\r", u"S", u"K", "1"},
      {"a line without = never matches", "[S]\nK\nK=3\n", u"S", u"K", "3"},
      {"NUL ends the text", std::string("[S]\nK=1\0\nL=2\n", 14), u"S", u"L", "(none)"},
      {"NUL inside a value", std::string("[S]\nK=ab\0cd\n", 12), u"S", u"K", "ab"},
      {"byte-order mark skipped", "\xEF\xBB\xBF[S]\nK=1\n", u"S", u"K", "1"},
      {"UTF-8 text", "[S]\nK=\xD0\x9F\xD1\x80\xD0\xB8\n", u"S", u"K", "\xD0\x9F\xD1\x80\xD0\xB8"},
      {"one invalid byte empties the file", "[S]\nK=1\n\xFF\n", u"S", u"K", "(none)"},
      {"an overlong form empties the file", "[S]\nK=\xC0\xAF\n", u"S", u"K", "(none)"},
      {"an encoded surrogate empties the file", "[S]\nK=\xED\xA0\x80\n", u"S", u"K", "(none)"},
      {"a truncated sequence empties the file", "[S]\nK=1\n\xE2\x82", u"S", u"K", "(none)"},
      {"UTF-16 with its mark", std::string("\xFF\xFE[\0S\0]\0\n\0K\0=\0001\0", 16), u"S", u"K", "(none)"},
      {"UTF-16 without a mark", std::string("[\0S\0]\0\n\0K\0=\0001\0", 14), u"S", u"K", "(none)"},
      {"a second byte-order mark is text", "\xEF\xBB\xBF\xEF\xBB\xBF[S]\nK=1\n", u"S", u"K", "(none)"},
      {"empty section name", "[]\nK=1\n", u"", u"K", "1"},
      {"brackets inside the name", "[ a [b] ]\nK=1\n", u"a [b]", u"K", "1"},
      {"missing section", "[S]\nK=1\n", u"T", u"K", "(none)"},
  };
  // Text that is not strict UTF-8 (an invalid byte, an overlong form, a surrogate, a truncated
  // sequence, UTF-16) leaves the file with no entries. Only one leading mark is skipped, so after
  // a second mark "[S]" is an ordinary line.
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Value(IniFile(c.file), c.section, c.key), c.expected);
  }
}

struct WriteCase {
  const char* label;
  std::string file;
  std::u16string section;
  std::u16string key;
  std::u16string value;
  std::string expected;
};

TEST(IniFileTest, WritingRules) {
  // A found key's line is rewritten as Key=value in the given case, while the section header keeps
  // its own. A missing key goes at the end of its section, and a missing section after the last.
  // Comments, blank lines and lines above the first section are dropped, and every section is
  // followed by one empty line.
  const WriteCase cases[] = {
      {"new file", "", u"MainForm", u"Left", u"10", "[MainForm]|Left=10||"},
      {"key replaced in place, in our letter case; section keeps its own",
       "[settings]\nAutoScroll=1\n speed = 7 \nGameMode=0\n", u"Settings", u"Speed", u"7",
       "[settings]|AutoScroll=1|Speed=7|GameMode=0||"},
      {"missing key appended to its section", "[A]\nX=1\n[B]\nY=2\n", u"A", u"Z", u"3",
       "[A]|X=1|Z=3||[B]|Y=2||"},
      {"missing section appended after the last", "[A]\nX=1\n", u"B", u"Y", u"2", "[A]|X=1||[B]|Y=2||"},
      {"only the first of two sections", "[Font]\nName=A\n[Font]\nName=B\n", u"font", u"Name", u"C",
       "[Font]|Name=C||[Font]|Name=B||"},
      {"only the first of two entries", "[S]\nK=1\nk=2\n", u"S", u"K", u"3", "[S]|K=3|k=2||"},
      {"comments, blanks and lines above the first section dropped; lines without = kept",
       "; top\nStray=1\n\n[A]\n; note\nplain line\n\n  X = 1  \n[Extra]\nE=5\n", u"A", u"X", u"2",
       "[A]|plain line|X=2||[Extra]|E=5||"},
      {"a file that is not UTF-8 is replaced whole", "[S]\nK=1\n\xFF", u"S", u"K", u"2", "[S]|K=2||"},
      {"text kept as given", "", u"S", u"Port", u"\u041A\u041E\u041C 1",
       "[S]|Port=\xD0\x9A\xD0\x9E\xD0\x9C 1||"},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.label);
    IniFile ini(c.file);
    // Writing into a file that failed to read as UTF-8 starts from nothing, so its old entries are
    // lost.
    ini.SetValue(c.section, c.key, c.value);
    EXPECT_EQ(Written(ini), c.expected);
  }
}

TEST(IniFileTest, AnEmptyFileWritesOnlyItsMark) {
  // Only the mark remains when the file has no entries, even if its text held comments.
  EXPECT_EQ(IniFile("").Bytes(), kBom);
  EXPECT_EQ(IniFile("; only a comment\r\n").Bytes(), kBom);
}

TEST(IniFileTest, WrittenTextReadsBackTheSame) {
  IniFile ini;
  ini.SetValue(u"Font", u"Name", u"Courier New");
  // A character outside the Basic Multilingual Plane checks that a surrogate pair goes to
  // four-byte UTF-8 and back.
  ini.SetValue(u"Settings", u"Port", u"\u043F\u043E\u0440\u0442 \U0001F600");
  const IniFile again(ini.Bytes());
  EXPECT_EQ(again.Value(u"Font", u"Name"), u"Courier New");
  EXPECT_EQ(again.Value(u"Settings", u"Port"), u"\u043F\u043E\u0440\u0442 \U0001F600");
  // Reading the written bytes and writing them again gives the same bytes.
  EXPECT_EQ(again.Bytes(), ini.Bytes());
}

struct TypedCase {
  const char* value;
  // The defaults are 4 and off, so a result equal to the default marks a value that did not parse.
  std::int32_t integer;  // read with default 4
  bool switchOn;         // read with default off
};

TEST(IniFileTest, TypedReadsFallBackToTheirDefaults) {
  // Integers take an optional sign, and 0x or $ for hexadecimal; trailing text or a fraction gives
  // the default. A switch is on for any nonzero integer and off for zero, and it keeps its default
  // when the value is not an integer.
  const TypedCase cases[] = {
      {"7", 7, true},  {"0x9", 9, true},  {"$9", 9, true},  {"9x", 4, false}, {"", 4, false},
      {"2", 2, true},  {"yes", 4, false}, {"0", 0, false},  {"-1", -1, true}, {"$0", 0, false},
      {"+3", 3, true}, {"1.5", 4, false}, {"  8", 8, true},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(c.value);
    const IniFile ini("[S]\nK=" + std::string(c.value) + "\n");
    EXPECT_EQ(ini.ReadInteger(u"S", u"K", 4), c.integer);
    EXPECT_EQ(ini.ReadBool(u"S", u"K", false), c.switchOn);
  }
  const IniFile ini("[S]\nText=\nOn=yes\n");
  EXPECT_EQ(ini.ReadString(u"S", u"Text", u"default"), u"") << "an empty text is a text";
  EXPECT_EQ(ini.ReadString(u"S", u"Missing", u"default"), u"default");
  // "yes" is no integer, so the switch reads on here only because the default is on.
  EXPECT_TRUE(ini.ReadBool(u"S", u"On", true));
  EXPECT_TRUE(ini.ReadBool(u"S", u"Missing", true));
}

TEST(IniFileTest, TypedWritesUseTheFileForms) {
  IniFile ini;
  ini.WriteInteger(u"S", u"Speed", -1);
  ini.WriteInteger(u"S", u"Min", INT32_MIN);
  ini.WriteBool(u"S", u"On", true);
  ini.WriteBool(u"S", u"Off", false);
  ini.WriteString(u"S", u"Name", u"Courier New");
  // Integers are written in decimal with a minus sign, INT32_MIN in full, and switches as 1 and 0.
  // Keys appear in the order they were first written.
  EXPECT_EQ(Written(ini), "[S]|Speed=-1|Min=-2147483648|On=1|Off=0|Name=Courier New||");
}

}  // namespace
}  // namespace lorvane
