// The received text view: line assembly, clear markers, display and caret follow-up.
#include "ReceivedText.h"

#include <algorithm>

#include "CaretFollow.h"

namespace lorvane {

namespace {

constexpr std::size_t npos = std::u16string_view::npos;
constexpr std::u16string_view kClear = u"@clear@";
constexpr std::u16string_view kClearCrLf = u"@clear@\r\n";
constexpr std::u16string_view kEscJ = u"\x1b[j";
// Enough characters before a chunk's text to complete the longest marker.
constexpr std::size_t kTailChars = 6;

char16_t AsciiLower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

// First occurrence of a lower-case marker, with the text's ASCII letters compared lower-cased.
std::size_t FindMarker(std::u16string_view text, std::u16string_view marker) {
  if (text.size() < marker.size()) return npos;
  const std::size_t last = text.size() - marker.size();
  for (std::size_t i = text.find(marker[0]); i != npos && i <= last; i = text.find(marker[0], i + 1)) {
    std::size_t k = 1;
    while (k < marker.size() && AsciiLower(text[i + k]) == marker[k]) ++k;
    if (k == marker.size()) return i;
  }
  return npos;
}

std::size_t FindAnyMarker(std::u16string_view text) {
  return std::min(FindMarker(text, kClear), FindMarker(text, kEscJ));
}

int CountBreaks(std::u16string_view text) {
  int breaks = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r') {
      ++breaks;
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else if (text[i] == u'\n') {
      ++breaks;
    }
  }
  return breaks;
}

// Moves a view position over text inserted there.
void Advance(std::u16string_view text, int& line, std::size_t& column) {
  const std::size_t lastBreak = text.find_last_of(u"\r\n");
  if (lastBreak == npos) {
    column += text.size();
  } else {
    line += CountBreaks(text);
    column = text.size() - lastBreak - 1;
  }
}

// The finished lines set from a text and read back: split at CR LF, lone CR and lone LF (a
// final break adds no line), each line followed by CR LF. A NUL is an ordinary character.
std::u16string TextForm(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size() + 2);
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = text.find_first_of(u"\r\n", i);
    if (j == npos) j = text.size();
    out.append(text.substr(i, j - i));
    out += u"\r\n";
    if (j == text.size()) break;
    i = j + (text[j] == u'\r' && j + 1 < text.size() && text[j + 1] == u'\n' ? 2 : 1);
  }
  return out;
}

// The length of the well-formed UTF-8 sequence at p, or 0 when it is malformed or incomplete.
std::size_t Utf8SequenceLength(const std::uint8_t* p, std::size_t available) {
  const std::uint8_t b = p[0];
  std::size_t length = 0;
  std::uint8_t low = 0x80, high = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (available < length || p[1] < low || p[1] > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (p[k] < 0x80 || p[k] > 0xBF) return 0;
  return length;
}

// How many bytes a byte would claim if a decoder took it as the start of a sequence.
std::size_t Utf8AnnouncedLength(std::uint8_t b) {
  if (b >= 0xC0 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF7) return 4;
  return 1;
}

bool IsSingleByteCodePage(std::uint32_t codePage) {
  switch (codePage) {
    case 437:
    case 737:
    case 775:
    case 850:
    case 852:
    case 855:
    case 857:
    case 858:
    case 860:
    case 861:
    case 862:
    case 863:
    case 864:
    case 865:
    case 866:
    case 869:
    case 874:
    case 1250:
    case 1251:
    case 1252:
    case 1253:
    case 1254:
    case 1255:
    case 1256:
    case 1257:
    case 1258:
    case 20127:
    case 20866:
    case 21866:
      return true;
    default:
      return codePage >= 28591 && codePage <= 28605;
  }
}

}  // namespace

ReceivedText::ReceivedText(TextView& text, CodePages& codePages) : text_(text), codePages_(codePages) {}

ReceivedText::CutRule ReceivedText::CutRuleOf(std::uint32_t codePage) {
  if (codePage == kCodePageUtf8) return CutRule::Utf8;
  if (IsSingleByteCodePage(codePage)) return CutRule::EveryByte;
  // Multi-byte pages decode their unfinished line anew each time: no cut is known to be safe.
  return CutRule::None;
}

// The furthest position from which decoding the rest alone gives what decoding the whole buffer
// gives there, whatever bytes follow later.
std::size_t ReceivedText::SafeEnd(std::size_t from) const {
  const std::size_t size = bufLine_.size();
  switch (CutRuleOf(shownCodePage_)) {
    case CutRule::EveryByte:
      return size;
    case CutRule::None:
      return from;
    case CutRule::Utf8:
      break;
  }
  // A cut is safe where the whole text's decoding is between two sequences and no byte before
  // it could claim bytes beyond it: a decoder that finds a sequence cut short by the end of its
  // input replaces the rest of the input, ASCII included, so decoding up to an unsafe cut would
  // show less than decoding on. Well-formed sequences end where they claim to; after a malformed
  // one, the next ASCII byte that no earlier byte reaches over starts safe ground again.
  std::size_t pos = from, safe = from, reach = from;
  bool clean = true;
  while (pos < size) {
    const std::uint8_t b = bufLine_[pos];
    if (b < 0x80) {
      if (!clean && pos >= reach) clean = true;
      ++pos;
      if (clean) safe = pos;
      continue;
    }
    if (clean) {
      const std::size_t length = Utf8SequenceLength(&bufLine_[pos], size - pos);
      if (length > 0) {
        safe = pos += length;
        continue;
      }
      clean = false;
    }
    reach = std::max(reach, pos + Utf8AnnouncedLength(b));
    ++pos;
  }
  return safe;
}

void ReceivedText::Decode(std::size_t from, std::size_t to, std::u16string& out) {
  if (to > from) codePages_.Decode(shownCodePage_, bufLine_.data() + from, to - from, out);
}

std::vector<std::uint8_t> ReceivedText::BufLine() const {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(frozenSize_ + bufLine_.size());
  for (const std::vector<std::uint8_t>& piece : frozen_)
    bytes.insert(bytes.end(), piece.begin(), piece.end());
  bytes.insert(bytes.end(), bufLine_.begin(), bufLine_.end());
  return bytes;
}

void ReceivedText::Freeze(std::size_t count) {
  constexpr std::size_t kPiece = 1 << 20;
  for (std::size_t done = 0; done < count;) {
    if (frozen_.empty() || frozen_.back().size() == kPiece) {
      frozen_.emplace_back();
      frozen_.back().reserve(kPiece);
    }
    std::vector<std::uint8_t>& piece = frozen_.back();
    const std::size_t take = std::min(count - done, kPiece - piece.size());
    piece.insert(piece.end(), bufLine_.begin() + static_cast<std::ptrdiff_t>(done),
                 bufLine_.begin() + static_cast<std::ptrdiff_t>(done + take));
    done += take;
  }
  frozenSize_ += count;
  bufLine_.erase(bufLine_.begin(), bufLine_.begin() + static_cast<std::ptrdiff_t>(count));
  if (bufLine_.capacity() > 4 * bufLine_.size() + 65536) bufLine_.shrink_to_fit();
}

void ReceivedText::Thaw() {
  if (frozenSize_ == 0) return;
  bufLine_ = BufLine();
  frozen_.clear();
  frozenSize_ = 0;
}

void ReceivedText::ResetPending() {
  Thaw();
  contCr_ = false;
  tail_.clear();
  pendingHasMarker_ = false;
}

void ReceivedText::ContinuePoint(int& line, std::size_t& column, std::u16string& prefix) const {
  line = contLine_;
  column = contColumn_;
  prefix.clear();
  if (contCr_) prefix.push_back(u'\r');
}

void ReceivedText::UpdateTail(std::u16string_view text) {
  std::size_t lineBreak = text.find_last_of(u"\r\n");
  if (lineBreak != npos) {
    tail_.clear();
    text.remove_prefix(lineBreak + 1);
  }
  if (text.size() > kTailChars) text.remove_prefix(text.size() - kTailChars);
  tail_.append(text);
  if (tail_.size() > kTailChars) tail_.erase(0, tail_.size() - kTailChars);
}

// Looks for a marker in `text`, which the view shows after `prefix` from line `line` on, and in
// the final characters before it; notes the first line that holds one.
void ReceivedText::ScanMarkers(std::u16string_view text, int line, std::u16string_view prefix, bool& found,
                               int& foundLine) {
  int markerLine = -1;
  if (!tail_.empty()) {
    std::u16string junction = tail_;
    junction.append(text.substr(0, kTailChars));
    if (FindAnyMarker(junction) < tail_.size()) markerLine = line + CountBreaks(prefix);
  }
  if (markerLine < 0) {
    std::size_t at = FindAnyMarker(text);
    if (at == npos) return;
    std::u16string before(prefix);
    before.append(text.substr(0, at));
    markerLine = line + CountBreaks(before);
  }
  foundLine = found ? std::min(foundLine, markerLine) : markerLine;
  found = true;
}

void ReceivedText::ShowPending(int line, std::size_t column, std::u16string_view prefix, std::size_t from) {
  const std::size_t safe = SafeEnd(from);
  std::u16string text(prefix);
  Decode(from, safe, text);
  std::u16string_view finalText = std::u16string_view(text).substr(prefix.size());
  if (!pendingHasMarker_) ScanMarkers(finalText, line, prefix, pendingHasMarker_, pendingMarkerLine_);
  UpdateTail(finalText);
  const bool finalEmpty = finalText.empty();
  // The final part may be followed by bytes whose decoding is not final, and those may hold
  // line breaks, so the point where decoding goes on is worked out from the text itself.
  const std::size_t finalEnd = text.size();
  Decode(safe, bufLine_.size(), text);
  Freeze(safe);
  text_.ReplaceFrom(line, column, text);
  contLine_ = line;
  contColumn_ = column;
  if (finalEmpty) {
    contCr_ = !prefix.empty();
  } else {
    contCr_ = text[finalEnd - 1] == u'\r';
    Advance(std::u16string_view(text).substr(0, contCr_ ? finalEnd - 1 : finalEnd), contLine_, contColumn_);
  }
  shown_ = true;
}

void ReceivedText::Receive(const std::uint8_t* data, std::size_t size, std::uint32_t codePage,
                           bool autoScroll) {
  text_.BeginUpdate();
  const CaretPos before = text_.CaretXY();

  // A line end is a CR LF with at least one more byte after it in the same chunk.
  std::size_t firstEnd = size;
  for (std::size_t i = 0; i + 2 < size; ++i) {
    if (data[i] == 13 && data[i + 1] == 10) {
      firstEnd = i;
      break;
    }
  }

  int line = finishedLines_;
  std::size_t column = 0;
  std::u16string prefix;
  if (!shown_ || codePage != shownCodePage_) {
    // The unfinished line is decoded anew with the current choice.
    ResetPending();
    shownCodePage_ = codePage;
  } else {
    ContinuePoint(line, column, prefix);
  }

  bool marker = finishedHasMarker_;
  int markerLine = finishedMarkerLine_;
  if (firstEnd < size) {
    // Each finished line is decoded on its own, as a decoder may treat the end of its input
    // specially; the first one continues from the final part of the unfinished line.
    bufLine_.insert(bufLine_.end(), data, data + firstEnd);
    std::u16string finished;
    Decode(0, bufLine_.size(), finished);
    finished += u"\r\n";
    std::size_t start = firstEnd + 2;
    for (std::size_t i = start; i + 2 < size; ++i) {
      if (data[i] == 13 && data[i + 1] == 10) {
        if (i > start) codePages_.Decode(codePage, data + start, i - start, finished);
        finished += u"\r\n";
        start = ++i + 1;
      }
    }
    if (pendingHasMarker_) {
      markerLine = marker ? std::min(markerLine, pendingMarkerLine_) : pendingMarkerLine_;
      marker = true;
    }
    ScanMarkers(finished, line, prefix, marker, markerLine);
    prefix += finished;
    text_.ReplaceFrom(line, column, prefix);
    finishedLines_ = text_.LineCount() - 1;

    frozen_.clear();
    frozenSize_ = 0;
    if (bufLine_.capacity() > 4 * (size - start) + 65536) {
      std::vector<std::uint8_t>(data + start, data + size).swap(bufLine_);
    } else {
      bufLine_.assign(data + start, data + size);
    }
    ResetPending();
    ShowPending(finishedLines_, 0, u"", 0);
  } else {
    bufLine_.insert(bufLine_.end(), data, data + size);
    ShowPending(line, column, prefix, 0);
  }

  if (marker) ApplyClearMarkers(markerLine);
  // The view now holds, with their own line breaks, exactly the text a full display sets.
  text_.SetLineBreak(text_.RawLineBreak());
  FollowCaret(text_, before, autoScroll);
  text_.EndUpdate();
}

void ReceivedText::ApplyClearMarkers(int fromLine) {
  // Everything before the first marker goes, so the rule can start at the first line that may
  // hold one.
  std::u16string text = text_.RawText(fromLine, finishedLines_);
  bool changed = false;
  for (;;) {
    std::size_t at = FindMarker(text, kClear);
    if (at != npos) {
      text.erase(0, at);
      std::size_t r = FindMarker(text, kClearCrLf);
      if (r != npos) text.erase(r, kClearCrLf.size());
      r = FindMarker(text, kClear);
      if (r != npos) text.erase(r, kClear.size());
      text = TextForm(text);
      changed = true;
    }
    at = FindMarker(text, kEscJ);
    if (at == npos) break;
    text.erase(0, at + kEscJ.size());
    text = TextForm(text);
    changed = true;
  }
  finishedHasMarker_ = false;
  if (!changed) return;

  text_.ReplaceFrom(0, 0, text);
  finishedLines_ = text.empty() ? 0 : text_.LineCount() - 1;
  // Removing a marker can join the text around it into a new one, and the rule stops after
  // at most two "@clear@" when no ESC [ J follows: what is left acts at the next chunk.
  std::size_t left = FindMarker(text, kClear);
  if (left != npos) {
    finishedHasMarker_ = true;
    finishedMarkerLine_ = CountBreaks(std::u16string_view(text).substr(0, left));
  }
  ResetPending();
  ShowPending(finishedLines_, 0, u"", 0);
}

void ReceivedText::Clear() {
  std::vector<std::uint8_t>().swap(bufLine_);
  frozen_.clear();
  frozenSize_ = 0;
  finishedLines_ = 0;
  shown_ = false;
  ResetPending();
  finishedHasMarker_ = false;
  text_.Clear();
}

}  // namespace lorvane
