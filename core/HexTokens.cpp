// The send box's text read as hexadecimal byte values.
#include "HexTokens.h"

#include <cstdint>
#include <optional>

namespace lorvane {

namespace {

bool IsSeparator(char16_t c) {
  return c >= 1 && c <= 32;
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// One or more digits and nothing else; leading zeros do not count towards the eight a 32-bit
// value can hold.
std::optional<std::uint32_t> ReadHex(std::u16string_view token) {
  if (token.empty()) return std::nullopt;
  std::uint32_t value = 0;
  int significant = 0;
  for (char16_t c : token) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    if (significant > 0 || digit != 0) ++significant;
    if (significant > 8) return std::nullopt;
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  return value;
}

// The quoted token that opens at text[pos], without its marks; pos ends after the closing mark.
std::u16string ReadQuoted(std::u16string_view text, std::size_t& pos) {
  std::u16string token;
  ++pos;
  while (pos < text.size()) {
    const char16_t c = text[pos++];
    if (c != u'"') {
      token += c;
    } else if (pos < text.size() && text[pos] == u'"') {
      token += u'"';
      ++pos;
    } else {
      break;
    }
  }
  return token;
}

}  // namespace

void AppendHexTokens(std::u16string_view text, std::string& out) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (IsSeparator(text[pos])) {
      ++pos;
      continue;
    }
    std::optional<std::uint32_t> value;
    if (text[pos] == u'"') {
      value = ReadHex(ReadQuoted(text, pos));
    } else {
      const std::size_t start = pos;
      while (pos < text.size() && !IsSeparator(text[pos])) ++pos;
      value = ReadHex(text.substr(start, pos - start));
    }
    if (value) out += static_cast<char>(*value & 0xFF);
  }
}

}  // namespace lorvane
