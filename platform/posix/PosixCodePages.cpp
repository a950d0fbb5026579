// Code page conversion without a system converter.
#include "PosixCodePages.h"

#include "Utf.h"

namespace lorvane {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// How many continuation bytes a lead byte announces; 0 for a byte that cannot lead (C0 and C1 would
// only give overlong forms, F5 to FF values above U+10FFFF).
int AnnouncedLength(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return 0;
}

// Windows' UTF-8 decoder, which is not the Unicode "maximal subpart" practice. The bytes are taken
// one at a time while they continue the sequence; when one shows it invalid, or the data ends first,
// what was taken becomes one U+FFFD and decoding goes on after it. (Wine 8's converter instead lets a
// sequence cut off by the end swallow every byte after its lead, losing them; nothing received may be
// lost here.) The byte that shows a four-byte value to be above U+10FFFF is left for
// the next sequence; the byte that shows an overlong form or a surrogate is taken with it.
void DecodeUtf8(const std::uint8_t* data, std::size_t size, std::u16string& out) {
  std::size_t i = 0;
  while (i < size) {
    const std::uint8_t lead = data[i++];
    if (lead < 0x80) {
      out.push_back(lead);
      continue;
    }
    const int length = AnnouncedLength(lead);
    static constexpr std::uint8_t kLeadMask[] = {0x00, 0x1F, 0x0F, 0x07};
    char32_t value = lead & kLeadMask[length];
    bool valid = length > 0;
    for (int left = length - 1; valid && left >= 0; --left) {
      if (i == size) {
        valid = false;
        break;
      }
      const std::uint8_t payload = data[i] ^ 0x80;
      if (payload >= 0x40) {
        valid = false;
        break;
      }
      value = (value << 6) | payload;
      if (left == 1 && value >= (0x110000 >> 6)) {
        valid = false;
        break;
      }
      ++i;
      if (left == 2) valid = value >= 0x10;  // F0 80 to F0 8F: overlong
      // E0 80 to E0 9F: overlong; ED A0 to ED BF: a surrogate
      if (left == 1) valid = value >= 0x20 && (value < (0xD800 >> 6) || value > (0xDFFF >> 6));
    }
    if (!valid) {
      out.push_back(kReplacement);
    } else if (value >= 0x10000) {
      value -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 | (value >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 | (value & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(value));
    }
  }
}

}  // namespace

void PosixCodePages::Decode(std::uint32_t codePage, const std::uint8_t* data, std::size_t size,
                            std::u16string& out) {
  if (codePage == kCodePageUtf8) {
    out.reserve(out.size() + size);
    DecodeUtf8(data, size, out);
    return;
  }
  // A code page this build does not carry converts nothing, as the system's converter refuses it.
  const SingleByteTable* table = FindSingleByteTable(codePage);
  if (table == nullptr) return;
  const std::size_t start = out.size();
  out.resize(start + size);
  for (std::size_t i = 0; i < size; ++i) out[start + i] = table->toUnicode[data[i]];
}

void PosixCodePages::Encode(std::uint32_t codePage, std::u16string_view text, std::string& out) {
  // The program's own conversion already encodes as Windows does: a surrogate without its partner
  // becomes U+FFFD. The shared vectors hold it to that.
  if (codePage == kCodePageUtf8) {
    out += Utf16ToUtf8(text);
    return;
  }
  const SingleByteTable* table = FindSingleByteTable(codePage);
  if (table == nullptr) return;
  // Each UTF-16 unit maps on its own, so a surrogate pair becomes two default bytes, as on Windows.
  const FromUnicode& fromUnicode = FromUnicodeTable(*table);
  const std::size_t start = out.size();
  out.resize(start + text.size());
  for (std::size_t i = 0; i < text.size(); ++i) out[start + i] = static_cast<char>(fromUnicode[text[i]]);
}

bool PosixCodePages::IsInstalled(std::uint32_t codePage) {
  return codePage == kCodePageUtf8 || FindSingleByteTable(codePage) != nullptr;
}

const PosixCodePages::FromUnicode& PosixCodePages::FromUnicodeTable(const SingleByteTable& table) {
  std::unique_ptr<FromUnicode>& slot = fromUnicode_[table.codePage];
  if (slot) return *slot;
  slot = std::make_unique<FromUnicode>();
  FromUnicode& fromUnicode = *slot;
  fromUnicode.fill(table.defaultByte);
  // Where several bytes decode to one character, the lowest one encodes it.
  for (int byte = 255; byte >= 0; --byte)
    fromUnicode[table.toUnicode[byte]] = static_cast<std::uint8_t>(byte);
  for (std::size_t i = 0; i < table.bestFitCount; ++i)
    fromUnicode[table.bestFits[i].unit] = table.bestFits[i].byte;
  return fromUnicode;
}

std::unique_ptr<CodePages> CreateSystemCodePages() {
  return std::make_unique<PosixCodePages>();
}

}  // namespace lorvane
