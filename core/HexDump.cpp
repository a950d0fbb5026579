// The hex dump view.
#include "HexDump.h"

#include "ReceivedText.h"

namespace lorvane {

namespace {

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

// At least eight upper-case digits, more once the offset needs them.
void AppendOffset(std::uint64_t value, std::u16string& out) {
  char16_t digits[16];
  int count = 0;
  do {
    digits[count++] = kHexDigits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  for (int i = count; i < 8; ++i) out += u'0';
  while (count > 0) out += digits[--count];
}

}  // namespace

HexDump::HexDump(TextView& view, CodePages& codePages) : view_(view), codePages_(codePages) {}

void HexDump::Reset(std::uint64_t offset) {
  FHexIndex = 0;
  FHexCount = offset;
  FHexBuffer.fill(0);
}

void HexDump::AppendRowText(std::u16string& piece) {
  rowText_.clear();
  codePages_.Decode(codePages_.AnsiCodePage(), FHexBuffer.data(), FHexBuffer.size(), rowText_);
  for (char16_t& c : rowText_) {
    if (c == u'\n' || c == u'\r') c = u' ';
  }
  piece += u' ';
  piece += rowText_;
  piece += u"\r\n";
}

void HexDump::Receive(const std::uint8_t* data, std::size_t size, bool autoScroll) {
  view_.BeginUpdate();
  const CaretPos before = view_.CaretXY();
  piece_.clear();
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = data[i];
    if (FHexIndex == 0) {
      AppendOffset(FHexCount, piece_);
      piece_ += u"   ";
    }
    FHexBuffer[static_cast<std::size_t>(FHexIndex)] = b;
    piece_ += kHexDigits[b >> 4];
    piece_ += kHexDigits[b & 0xF];
    piece_ += u' ';
    ++FHexIndex;
    ++FHexCount;
    if (FHexIndex == 8) piece_ += u' ';
    if (FHexIndex >= 16) {
      AppendRowText(piece_);
      FHexIndex = 0;
    }
  }
  // Pieces carry no lone CR or LF, so appending them at once equals appending them one by one.
  view_.AppendText(piece_);
  ReceivedText::FollowCaret(view_, before, autoScroll);
  view_.EndUpdate();
}

}  // namespace lorvane
