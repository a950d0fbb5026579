// The settings file's value forms and its place beside the program.
#include "SettingsText.h"

#include <algorithm>
#include <array>

#include "Error.h"

namespace lorvane {

namespace {

// Pairs a colour name as written in the settings file with its value; kColorNames is searched with
// it in both directions.
struct NamedColor {
  std::u16string_view name;
  ColorValue value;
};

// Sets every bit of the top byte over the index, so System(5) is 0xFF000005.
constexpr ColorValue System(ColorValue index) {
  return 0xFF000000 | index;
}

// Both ColorFromText and ColorText take the first entry that matches, so the order of entries
// decides which one a lookup finds.
constexpr std::array<NamedColor, 52> kColorNames = {{
    {u"clBlack", 0x00000000},
    {u"clMaroon", 0x00000080},
    {u"clGreen", 0x00008000},
    {u"clOlive", 0x00008080},
    {u"clNavy", 0x00800000},
    {u"clPurple", 0x00800080},
    {u"clTeal", 0x00808000},
    {u"clGray", 0x00808080},
    {u"clSilver", 0x00C0C0C0},
    {u"clRed", 0x000000FF},
    {u"clLime", 0x0000FF00},
    {u"clYellow", 0x0000FFFF},
    {u"clBlue", 0x00FF0000},
    {u"clFuchsia", 0x00FF00FF},
    {u"clAqua", 0x00FFFF00},
    {u"clWhite", 0x00FFFFFF},
    {u"clMoneyGreen", 0x00C0DCC0},
    {u"clSkyBlue", 0x00F0CAA6},
    {u"clCream", 0x00F0FBFF},
    {u"clMedGray", 0x00A4A0A0},
    {u"clScrollBar", System(0)},
    {u"clBackground", System(1)},
    {u"clActiveCaption", System(2)},
    {u"clInactiveCaption", System(3)},
    {u"clMenu", System(4)},
    {u"clWindow", System(5)},
    {u"clWindowFrame", System(6)},
    {u"clMenuText", System(7)},
    {u"clWindowText", System(8)},
    {u"clCaptionText", System(9)},
    {u"clActiveBorder", System(10)},
    {u"clInactiveBorder", System(11)},
    {u"clAppWorkSpace", System(12)},
    {u"clHighlight", System(13)},
    {u"clHighlightText", System(14)},
    {u"clBtnFace", System(15)},
    {u"clBtnShadow", System(16)},
    {u"clGrayText", System(17)},
    {u"clBtnText", System(18)},
    {u"clInactiveCaptionText", System(19)},
    {u"clBtnHighlight", System(20)},
    {u"cl3DDkShadow", System(21)},
    {u"cl3DLight", System(22)},
    {u"clInfoText", System(23)},
    {u"clInfoBk", System(24)},
    {u"clHotLight", System(26)},
    {u"clGradientActiveCaption", System(27)},
    {u"clGradientInactiveCaption", System(28)},
    {u"clMenuHighlight", System(29)},
    {u"clMenuBar", System(30)},
    {u"clNone", 0x1FFFFFFF},
    {u"clDefault", 0x20000000},
}};

// Folds only the ASCII capitals A to Z; every other character is left as it is.
char16_t FoldCase(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// 99 is above any base used here, so a character that is not a digit gives -1. So does a digit
// outside the base: 'a' gives 10 in base 10, which is not below 10.
int DigitValue(char16_t c, int base) {
  int value = 99;
  if (c >= u'0' && c <= u'9') value = c - u'0';
  if (c >= u'a' && c <= u'f') value = c - u'a' + 10;
  if (c >= u'A' && c <= u'F') value = c - u'A' + 10;
  return value < base ? value : -1;
}

}  // namespace

bool SameName(std::u16string_view a, std::u16string_view b) {
  // std::equal reads a.size() characters of b, so the sizes are compared first.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
           return FoldCase(x) == FoldCase(y);
         });
}

std::optional<std::int32_t> ParseInteger(std::u16string_view text) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == u'+' || text.front() == u'-')) {
    negative = text.front() == u'-';
    text.remove_prefix(1);
  }
  int base = 10;
  // The sign comes before the prefix, so "-$10" parses. A lone "0" keeps base 10, because "0x"
  // needs two characters.
  if (!text.empty() && (text.front() == u'$' || text.front() == u'x' || text.front() == u'X')) {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // Nothing left after the sign and prefix fails, as in "", "-" or "$".
  if (text.empty()) return std::nullopt;
  // Decimal values are held to the signed range, hexadecimal ones to 32 bits of pattern.
  const std::uint64_t limit = base == 16 ? 0xFFFFFFFFu : negative ? 0x80000000u : 0x7FFFFFFFu;
  std::uint64_t value = 0;
  for (const char16_t c : text) {
    const int digit = DigitValue(c, base);
    if (digit < 0) return std::nullopt;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    // Checked after each digit, so the value never goes past 0xFFFFFFFF * 16 + 15 and cannot
    // overflow 64 bits. Leading zeros keep the value at 0, which is why only significant digits
    // count toward the limit.
    if (value > limit) return std::nullopt;
  }
  auto bits = static_cast<std::uint32_t>(value);
  // Negated in unsigned arithmetic: "-$1" gives 0xFFFFFFFF, which is -1, and "-2147483648" gives
  // 0x80000000, the lowest int32.
  if (negative) bits = 0u - bits;
  return static_cast<std::int32_t>(bits);
}

std::u16string IntegerText(std::int32_t value) {
  std::u16string text;
  // Counted in 64 bits: the most negative value has no positive twin in 32.
  std::int64_t magnitude = value;
  if (magnitude < 0) magnitude = -magnitude;
  do {
    // Digits come out lowest first and are each put at the front; 305 takes the steps 5, 0 and 3.
    text.insert(text.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) text.insert(text.begin(), u'-');
  return text;
}

ColorValue ColorFromText(std::u16string_view text) {
  for (const NamedColor& color : kColorNames) {
    // A name is tried before a number, so text that is both a name and a number takes the name's
    // value.
    if (SameName(color.name, text)) return color.value;
  }
  if (const std::optional<std::int32_t> value = ParseInteger(text)) return static_cast<ColorValue>(*value);
  throw Error(u"'" + std::u16string(text) + u"' is not a valid integer value");
}

std::u16string ColorText(ColorValue color) {
  for (const NamedColor& named : kColorNames) {
    if (named.value == color) return std::u16string(named.name);
  }
  std::u16string text = u"$";
  // Eight nibbles from the highest down, with leading zeros kept: 0x00ABCDEF gives "$00ABCDEF".
  for (int shift = 28; shift >= 0; shift -= 4) text += u"0123456789ABCDEF"[(color >> shift) & 0xF];
  return text;
}

std::u16string SettingsFilePath(std::u16string_view programPath) {
  // A dot counts only after the last backslash, slash or colon, so "C:\d.v\prog" gives
  // "C:\d.v\prog.ini" and "prog.exe" gives "prog.ini".
  const std::size_t nameStart = programPath.find_last_of(u"\\/:");
  const std::size_t dot = programPath.rfind(u'.');
  const bool dotInName =
      dot != std::u16string_view::npos && (nameStart == std::u16string_view::npos || dot > nameStart);
  std::u16string path(dotInName ? programPath.substr(0, dot) : programPath);
  return path + u".ini";
}

}  // namespace lorvane
