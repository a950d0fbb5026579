// The received text view: line assembly, clear markers, display and caret follow-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "CodePages.h"
#include "TextView.h"

namespace lorvane {

// Holds the unfinished line (FBufLine) and the finished lines (FStringList) of the window.
//
// What the view shows is always the text form of the finished lines followed by the decoded
// unfinished line, exactly as if it were rebuilt from both on every chunk. It is not rebuilt:
// the finished lines are kept only once, as the view's first lines with the line breaks they
// were received with, and each chunk replaces just the part of the view that can differ, from
// the last point up to which the unfinished line's decoding is final. Only a clear marker, an
// encoding change and Clear cost in proportion to more than the chunk.
class ReceivedText {
 public:
  ReceivedText(TextView& text, CodePages& codePages);

  // One non-empty chunk from the port, decoded with `codePage`.
  void Receive(const std::uint8_t* data, std::size_t size, std::uint32_t codePage, bool autoScroll);
  // Empties the unfinished line, the finished lines and the view.
  void Clear();

  // The finished lines, each followed by CR LF (FStringList's text form).
  std::u16string StringListText() const { return text_.RawText(0, finishedLines_); }
  std::vector<std::uint8_t> BufLine() const;

 private:
  enum class CutRule { EveryByte, Utf8, None };
  static CutRule CutRuleOf(std::uint32_t codePage);
  std::size_t SafeEnd(std::size_t from) const;

  void Decode(std::size_t from, std::size_t to, std::u16string& out);
  // Replaces the view from (line, column) with prefix + the decoded unfinished line from byte
  // `from`, which must be a safe cut.
  void ShowPending(int line, std::size_t column, std::u16string_view prefix, std::size_t from);
  // Where the view's shown unfinished line can be continued: the line, column and text to put
  // back in front of what is decoded from bufLine_ on.
  void ContinuePoint(int& line, std::size_t& column, std::u16string& prefix) const;
  void ResetPending();
  // Runs the clear marker rule over the finished lines from `fromLine` on, which hold every
  // marker of the finished text; rebuilds the view.
  void ApplyClearMarkers(int fromLine);
  void ScanMarkers(std::u16string_view text, int line, std::u16string_view prefix, bool& found,
                   int& foundLine);
  void UpdateTail(std::u16string_view text);
  // Moves the first `count` bytes of bufLine_ to the frozen pieces, and all of them back.
  void Freeze(std::size_t count);
  void Thaw();

  TextView& text_;  // the model the window's text view shows
  CodePages& codePages_;

  // FBufLine is frozen_ followed by bufLine_. The frozen bytes are shown decoded for good and
  // are only decoded again when everything is (another encoding, a clear marker); they are
  // kept in pieces that never move, so that a line that never ends costs no copying as it grows.
  std::vector<std::vector<std::uint8_t>> frozen_;
  std::size_t frozenSize_ = 0;
  std::vector<std::uint8_t> bufLine_;
  int finishedLines_ = 0;  // view lines [0, finishedLines_) are FStringList's text form

  // The shown unfinished line: the frozen bytes are decoded for good and their text ends in the view
  // at (contLine_, contColumn_), where the decoding of the rest starts. When that final part ends
  // with a CR, the point is instead the end of the line the CR ends, and the CR is put back in
  // front of what follows, so that an LF arriving later joins it into one line break.
  bool shown_ = false;
  std::uint32_t shownCodePage_ = 0;
  int contLine_ = 0;
  std::size_t contColumn_ = 0;
  bool contCr_ = false;
  std::u16string tail_;  // last few characters of the final text in its line, for markers cut by a chunk

  bool pendingHasMarker_ = false;  // the final part of the unfinished line holds a marker
  int pendingMarkerLine_ = 0;
  bool finishedHasMarker_ = false;  // the marker rule left an "@clear@" in the finished lines
  int finishedMarkerLine_ = 0;
};

}  // namespace lorvane
