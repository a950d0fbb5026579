// The hex dump view.
#include "HexDump.h"

#include "CaretFollow.h"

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

HexDump::HexDump(TextView& text, CodePages& codePages) : text_(text), codePages_(codePages) {}

void HexDump::Reset(std::uint64_t offset) {
  hexIndex_ = 0;
  hexCount_ = offset;
  hexBuffer_.fill(0);
}

void HexDump::AppendRowText(std::u16string& piece) {
  rowText_.clear();
  codePages_.Decode(codePages_.AnsiCodePage(), hexBuffer_.data(), hexBuffer_.size(), rowText_);
  for (char16_t& c : rowText_) {
    if (c == u'\n' || c == u'\r') c = u' ';
  }
  piece += u' ';
  piece += rowText_;
  piece += u"\r\n";
}

void HexDump::Receive(const std::uint8_t* data, std::size_t size, bool autoScroll) {
  text_.BeginUpdate();
  const CaretPos before = text_.CaretXY();
  piece_.clear();
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = data[i];
    if (hexIndex_ == 0) {
      AppendOffset(hexCount_, piece_);
      piece_ += u"   ";
    }
    hexBuffer_[static_cast<std::size_t>(hexIndex_)] = b;
    piece_ += kHexDigits[b >> 4];
    piece_ += kHexDigits[b & 0xF];
    piece_ += u' ';
    ++hexIndex_;
    ++hexCount_;
    if (hexIndex_ == 8) piece_ += u' ';
    if (hexIndex_ >= 16) {
      AppendRowText(piece_);
      hexIndex_ = 0;
    }
  }
  // Pieces carry no lone CR or LF, so appending them at once equals appending them one by one.
  text_.AppendText(piece_);
  // The whole text this stands for is the view's lines joined with CR LF and then rows that end
  // in CR LF: it holds both CR and LF or neither, so only a U+2028 received earlier changes it.
  text_.SetLineBreak(text_.HasLineSeparator() ? LineBreakKind::LineSeparator : LineBreakKind::CrLf);
  FollowCaret(text_, before, autoScroll);
  text_.EndUpdate();
}

}  // namespace lorvane
