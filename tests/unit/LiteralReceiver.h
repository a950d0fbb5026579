// The received text and hex dump views done the plain way: every chunk rebuilds the whole view.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "CodePages.h"
#include "TextView.h"
#include "ViewLines.h"

namespace lorvane {

// The reference the fast receive path is compared against. It follows the written algorithm
// step by step, with no shortcut: line assembly on the chunk, the clear-marker rule on the whole
// text form of the finished lines, the whole view set again, the hex dump appended piece by piece
// to the view's whole text.
class LiteralReceiver {
 public:
  // Uses the given view and code pages by reference; both must outlive the receiver.
  LiteralReceiver(TextView& view, CodePages& codePages) : view_(view), codePages_(codePages) {}

  // Bytes of the line not yet ended by CR LF. They carry over from one chunk to the next and are
  // decoded again, whole, each time the view is set.
  std::vector<std::uint8_t> FBufLine;
  // Decoded finished lines without their breaks; TextForm joins them, each followed by CR LF.
  std::vector<std::u16string> FStringList;
  // Position in the current 16-byte dump row, 0 to 15; at 0 the next byte opens a new row with its
  // offset.
  int FHexIndex = 0;
  // Bytes dumped since ResetHex. The row offset is printed from it, so it runs on across calls.
  std::uint64_t FHexCount = 0;
  // Bytes of the current row, kept for the character column written once the row holds 16.
  std::array<std::uint8_t, 16> FHexBuffer{};

  // Drops the text state and the view but leaves the hex counters untouched; ResetHex resets
  // those.
  void Clear() {
    FBufLine.clear();
    FStringList.clear();
    view_.Clear();
  }
  void ResetHex() {
    FHexIndex = 0;
    FHexCount = 0;
    FHexBuffer.fill(0);
  }

  std::u16string TextForm() const {
    std::u16string text;
    for (const std::u16string& entry : FStringList) text += entry + u"\r\n";
    return text;
  }

  // The chunk is taken by value because the loop below cuts finished lines off its front.
  void Receive(std::vector<std::uint8_t> c, std::uint32_t codePage, bool autoScroll) {
    for (;;) {
      std::size_t lineEnd = c.size();
      for (std::size_t i = 0; c.size() >= 2 && i < c.size() - 2; ++i) {
        if (c[i] == 13 && c[i + 1] == 10) {
          lineEnd = i;
          break;
        }
      }
      // With no CR LF found, what is left of the chunk joins the pending line.
      if (lineEnd == c.size()) break;
      // A line may have begun in earlier chunks, so this chunk's part is added to FBufLine and the
      // whole line is decoded at once.
      FBufLine.insert(FBufLine.end(), c.begin(), c.begin() + static_cast<std::ptrdiff_t>(lineEnd));
      FStringList.push_back(Decode(codePage, FBufLine));
      FBufLine.clear();
      c.erase(c.begin(), c.begin() + static_cast<std::ptrdiff_t>(lineEnd));
      // The second erase drops the CR LF itself, so the next search starts on the next line.
      c.erase(c.begin(), c.begin() + 2);
    }
    FBufLine.insert(FBufLine.end(), c.begin(), c.end());

    // Each pass applies at most one @clear@ and one ESC [J, each keeping only the text from its
    // marker on, and the loop ends once no ESC [J remains. For example, lines a and x@CLEAR@y make
    // the text a CR LF x@CLEAR@y CR LF; everything before the marker is cut and the marker erased,
    // which leaves the one line y.
    for (;;) {
      // Lower folds only ASCII letters, so the marker matches in any ASCII case.
      std::size_t p = Lower(TextForm()).find(u"@clear@");
      if (p != std::u16string::npos) {
        std::u16string text = TextForm();
        text.erase(0, p);
        EraseFirst(text, u"@clear@\r\n");
        EraseFirst(text, u"@clear@");
        SetFromText(text);
      }
      // Lowering turns the J of ESC [J into j, which is why the lowercase form is searched.
      std::size_t q = Lower(TextForm()).find(u"\x1b[j");
      if (q == std::u16string::npos) break;
      std::u16string text = TextForm();
      text.erase(0, q);
      EraseFirst(text, u"\x1b[j");
      SetFromText(text);
    }

    view_.BeginUpdate();
    const CaretPos before = view_.CaretXY();
    // The pending line is shown after the finished lines but stays out of FStringList, so the
    // markers are never looked for in it.
    if (FBufLine.empty())
      view_.SetText(TextForm());
    else
      view_.SetText(TextForm() + Decode(codePage, FBufLine));
    FollowCaret(before, autoScroll);
    view_.EndUpdate();
  }

  void ReceiveHex(const std::vector<std::uint8_t>& bytes, bool autoScroll) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    view_.BeginUpdate();
    const CaretPos before = view_.CaretXY();
    for (std::uint8_t b : bytes) {
      if (FHexIndex == 0) {
        std::u16string offset;
        // Builds the offset in hex with at least eight digits: 16 bytes already dumped give
        // 00000010, and the loop adds digits past eight once the count needs them.
        for (std::uint64_t v = FHexCount; v != 0 || offset.size() < 8; v >>= 4)
          offset.insert(0, 1, kDigits[v & 15]);
        Append(offset + u"   ");
      }
      FHexBuffer[static_cast<std::size_t>(FHexIndex)] = b;
      Append(std::u16string{kDigits[b >> 4], kDigits[b & 15], u' '});
      ++FHexIndex;
      ++FHexCount;
      // An extra space splits the row into two halves of eight.
      if (FHexIndex == 8) Append(u" ");
      if (FHexIndex >= 16) {
        // The row's bytes are decoded in the ANSI code page, with LF and CR then turned into
        // spaces so the character column cannot break the row.
        std::u16string text =
            codePages_.Decode(codePages_.AnsiCodePage(),
                              std::string_view(reinterpret_cast<const char*>(FHexBuffer.data()), 16));
        for (char16_t& ch : text)
          if (ch == u'\n') ch = u' ';
        for (char16_t& ch : text)
          if (ch == u'\r') ch = u' ';
        Append(u" " + text + u"\r\n");
        FHexIndex = 0;
      }
    }
    FollowCaret(before, autoScroll);
    view_.EndUpdate();
  }

 private:
  std::u16string Decode(std::uint32_t codePage, const std::vector<std::uint8_t>& bytes) {
    return codePages_.Decode(codePage,
                             std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  static std::u16string Lower(std::u16string text) {
    for (char16_t& c : text)
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    return text;
  }
  // Removes only the first case-insensitive match; a missing marker leaves the text as it is.
  static void EraseFirst(std::u16string& text, const std::u16string& marker) {
    std::size_t at = Lower(text).find(marker);
    if (at != std::u16string::npos) text.erase(at, marker.size());
  }
  // As a string list takes a text: the line break that ends the text opens no further entry.
  void SetFromText(const std::u16string& text) {
    FStringList = Split(text);
    if (!FStringList.empty() && FStringList.back().empty()) FStringList.pop_back();
  }
  // Each piece rebuilds the view from its whole text plus the piece.
  void Append(const std::u16string& piece) { view_.SetText(view_.Text() + piece); }
  void FollowCaret(CaretPos before, bool autoScroll) {
    if (!autoScroll) {
      view_.SetCaretXY(before);
    } else if (int n = view_.LineCount(); n >= 1) {
      view_.SetCaretXY({static_cast<int>(view_.Line(n - 1).size()) + 1, n});
    } else {
      view_.SetCaretXY({0, 0});
    }
  }

  TextView& view_;
  CodePages& codePages_;
};

}  // namespace lorvane
