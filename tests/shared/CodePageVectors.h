// Code page conversion results that every CodePages implementation must give: Windows' own converter
// (MultiByteToWideChar and WideCharToMultiByte with no flags) and the POSIX tables alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace lorvane::vectors {

struct DecodeCase {
  std::uint32_t codePage;
  std::string_view bytes;
  std::u16string_view text;
};

struct EncodeCase {
  std::uint32_t codePage;
  std::u16string_view text;
  std::string_view bytes;
};

using namespace std::string_view_literals;

inline constexpr DecodeCase kDecodeCases[] = {
    // US-ASCII: the high bit of a byte is dropped.
    {20127, "A\x80\xFF\x00"sv, u"A\u0000\u007F\u0000"sv},
    // 437: control bytes stay control characters (no glyphs without MB_USEGLYPHCHARS).
    {437, "\x01\x7F\x80\xB0\xFF"sv, u"\u0001\u007F\u00C7\u2591\u00A0"sv},
    {866, "\x8F\xE0\xA8\xA2\xA5\xE2\xF0\xFF"sv, u"Привет\u0401\u00A0"sv},
    // 1251: the one undefined byte, 0x98, decodes to the C1 control of the same value.
    {1251, "\xCF\xF0\xE8\xE2\xE5\xF2\xA8\x88\x98"sv, u"Привет\u0401\u20AC\u0098"sv},
    // 1252: the five undefined bytes decode to the C1 control of the same value.
    {1252, "\x80\x81\x8D\x9F\xE9"sv, u"\u20AC\u0081\u008D\u0178\u00E9"sv},
    {65001, ""sv, u""sv},
    {65001, "A\0B\r\n"sv, u"A\0B\r\n"sv},
    {65001, "\xD0\x9F\xD1\x80\xD0\xB8"sv, u"При"sv},
    {65001, "\xE2\x82\xAC\xF0\x9F\x98\x80"sv, u"\u20AC\U0001F600"sv},
    {65001,
     "\xEF\xBB\xBF"
     "A"sv,
     u"\uFEFFA"sv},
    // Malformed input: each failed sequence is one U+FFFD, with Windows' own idea of where it ends.
    {65001, "\x80"sv, u"\uFFFD"sv},
    {65001, "\xBF\x41"sv, u"\uFFFDA"sv},
    {65001, "\xC0\x80"sv, u"\uFFFD\uFFFD"sv},
    {65001, "\xC1\xBF"sv, u"\uFFFD\uFFFD"sv},
    {65001, "\xE0\x80\x80"sv, u"\uFFFD\uFFFD"sv},
    {65001, "\xED\xA0\x80"sv, u"\uFFFD\uFFFD"sv},
    {65001, "\xF0\x80\x80\x80"sv, u"\uFFFD\uFFFD\uFFFD"sv},
    {65001, "\xF4\x90\x80\x80"sv, u"\uFFFD\uFFFD\uFFFD"sv},
    {65001, "\xF4\xBB\x52\x52"sv, u"\uFFFDRR"sv},
    {65001, "\xF5\x80\x80\x80"sv, u"\uFFFD\uFFFD\uFFFD\uFFFD"sv},
    {65001, "\xFE\xFF"sv, u"\uFFFD\uFFFD"sv},
    {65001,
     "\xE2\x28\xA1"
     "A"sv,
     u"\uFFFD(\uFFFDA"sv},
    {65001,
     "\xE2\x82"
     "AB"sv,
     u"\uFFFDAB"sv},
    {65001, "A\xE2\x82"sv, u"A\uFFFD"sv},
    {65001,
     "\xF0\x9F"
     "AB"sv,
     u"\uFFFDAB"sv},
};

// A sequence cut off by the end of the data, with bytes after it: Windows keeps them, Wine 8 loses
// them, so only implementations of our own are held to these.
inline constexpr DecodeCase kCutOffByTheEndCases[] = {
    {65001,
     "A\xE2"
     "B"sv,
     u"A\uFFFDB"sv},
    {65001,
     "\xF0\x9F"
     "A"sv,
     u"\uFFFDA"sv},
    {65001, "\xF4\x8F\xBF"sv, u"\uFFFD"sv},
    {65001,
     "\xC2"
     "\n"sv,
     u"\uFFFD\n"sv},
};

inline constexpr EncodeCase kEncodeCases[] = {
    // Characters a page lacks become a look-alike (best fit) or "?"; each UTF-16 unit on its own,
    // so a surrogate pair becomes "??".
    {20127, u"Aé\u00A0П€Ā\U0001F600«—"sv,
     "Ae ??A??"
     "<-"sv},
    {437, u"é░\u00A0П\U0001F600"sv, "\x82\xB0\xFF???"sv},
    {866, u"Привет Ё№é«"sv,
     "\x8F\xE0\xA8\xA2\xA5\xE2 \xF0\xFC"
     "e<"sv},
    {1251, u"Привет Ё€\U0001F600"sv, "\xCF\xF0\xE8\xE2\xE5\xF2 \xA8\x88??"sv},
    {1252, u"€\u0081Āé░П\U0001F600—"sv,
     "\x80\x81"
     "A\xE9\xA6???\x97"sv},
    {65001, u""sv, ""sv},
    {65001, u"A\0Я€"sv, "A\0\xD0\xAF\xE2\x82\xAC"sv},
    {65001, u"\U0001F600"sv, "\xF0\x9F\x98\x80"sv},
    // A surrogate without its partner becomes U+FFFD.
    {65001,
     u"\xD83D"
     "A"sv,
     "\xEF\xBF\xBD"
     "A"sv},
    {65001, u"\xDE00\xD83D"sv, "\xEF\xBF\xBD\xEF\xBF\xBD"sv},
};

// Whole-table checks: a 64-bit FNV-1a digest of the conversions below, measured with Windows'
// converter. Feed Digest every converted piece in order.
class Digest {
 public:
  void Add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) value_ = (value_ ^ bytes[i]) * 0x100000001B3ull;
  }
  // A piece counts with its length, so that moving output between pieces changes the digest.
  void AddPiece(std::string_view bytes) {
    const std::uint32_t size = static_cast<std::uint32_t>(bytes.size());
    Add(&size, sizeof size);
    Add(bytes.data(), bytes.size());
  }
  void AddPiece(std::u16string_view text) {
    const std::uint32_t size = static_cast<std::uint32_t>(text.size());
    Add(&size, sizeof size);
    for (char16_t unit : text) {
      const unsigned char pair[2] = {static_cast<unsigned char>(unit & 0xFF),
                                     static_cast<unsigned char>(unit >> 8)};
      Add(pair, 2);
    }
  }
  std::uint64_t Value() const { return value_; }

 private:
  std::uint64_t value_ = 0xCBF29CE484222325ull;
};

// A fixed corpus of short, mostly malformed UTF-8 strings and UTF-16 strings with stray surrogates.
// Decode every UTF-8 string in order, then encode every UTF-16 string in order, as pieces.
inline constexpr int kUtf8CorpusSize = 20000;

class CorpusGenerator {
 public:
  std::string Utf8(int index) {
    static constexpr unsigned char kPool[] = {
        0x41, 0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED,
        0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xF7, 0xF8, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF, 0xBD, 0xBB, 0x0A};
    Seed(index);
    std::string text(1 + Next() % 8, '\0');
    for (char& byte : text)
      byte = static_cast<char>(Next() % 4 == 0 ? Next() & 0xFF : kPool[Next() % sizeof kPool]);
    // Three plain bytes at the end keep every sequence clear of it: how the end cuts a sequence is
    // held by kCutOffByTheEndCases.
    return text + "xyz";
  }
  std::u16string Utf16(int index) {
    static constexpr char16_t kPool[] = {0x41,   0,      0x7F,   0x80,   0x7FF,  0x800,  0xFFFD, 0xFFFF,
                                         0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xD83D, 0xDE00, 0x430,  0xFEFF};
    Seed(index + kUtf8CorpusSize);
    std::u16string text(1 + Next() % 6, u'\0');
    for (char16_t& unit : text)
      unit = static_cast<char16_t>(Next() % 4 == 0 ? Next() & 0xFFFF : kPool[Next() % std::size(kPool)]);
    return text;
  }

 private:
  void Seed(int index) { state_ = 0x9E3779B9u * static_cast<std::uint32_t>(index + 1); }
  std::uint32_t Next() {
    state_ = state_ * 1103515245u + 12345u;
    return state_ >> 8;
  }
  std::uint32_t state_ = 0;
};

// `decode(codePage, std::string_view)` returns a std::u16string and `encode(codePage,
// std::u16string_view)` a std::string: the converter under test.

// A single-byte page: every byte decoded on its own, then every UTF-16 unit 0000 to FFFF encoded on
// its own.
template <class Decode, class Encode>
std::uint64_t SingleByteDigest(std::uint32_t codePage, Decode decode, Encode encode) {
  Digest digest;
  for (int byte = 0; byte < 256; ++byte) {
    const char one = static_cast<char>(byte);
    digest.AddPiece(decode(codePage, std::string_view(&one, 1)));
  }
  for (int unit = 0; unit < 0x10000; ++unit) {
    const char16_t one = static_cast<char16_t>(unit);
    digest.AddPiece(encode(codePage, std::u16string_view(&one, 1)));
  }
  return digest.Value();
}

template <class Decode, class Encode>
std::uint64_t Utf8CorpusDigest(Decode decode, Encode encode) {
  Digest digest;
  CorpusGenerator corpus;
  for (int i = 0; i < kUtf8CorpusSize; ++i) digest.AddPiece(decode(65001u, corpus.Utf8(i)));
  for (int i = 0; i < kUtf8CorpusSize; ++i) digest.AddPiece(encode(65001u, corpus.Utf16(i)));
  return digest.Value();
}

struct SingleByteDigestCase {
  std::uint32_t codePage;
  std::uint64_t digest;
};

// Measured with Windows' converter as Wine 8.0 provides it.
inline constexpr SingleByteDigestCase kSingleByteDigests[] = {
    {20127, 0xBE37870E9B12FD8Full}, {437, 0xB003B6D0AF4C1728ull},  {866, 0x0C58F68C9152AD1Full},
    {1251, 0x9C4996AEDAD1F687ull},  {1252, 0x5C973110B37957ACull},
};
inline constexpr std::uint64_t kUtf8CorpusDigest = 0xF14F1560B97CEB0ull;

}  // namespace lorvane::vectors
