// The hex dump view: sixteen received bytes a row, appended to the text view.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "CodePages.h"
#include "TextView.h"

namespace lorvane {

// Holds the current row: hexIndex_, hexCount_ and hexBuffer_ are the window's FHexIndex, FHexCount
// and FHexBuffer. Rows are only ever appended, so a chunk costs in proportion to its size.
class HexDump {
 public:
  HexDump(TextView& text, CodePages& codePages);

  // Back to the start of a row at `offset`: the Connect action does this with 0, Clear does not.
  void Reset(std::uint64_t offset = 0);
  // One non-empty chunk from the port.
  void Receive(const std::uint8_t* data, std::size_t size, bool autoScroll);

  int HexIndex() const { return hexIndex_; }
  std::uint64_t HexCount() const { return hexCount_; }

 private:
  void AppendRowText(std::u16string& piece);

  TextView& text_;  // the model the window's text view shows
  CodePages& codePages_;
  int hexIndex_ = 0;
  std::uint64_t hexCount_ = 0;
  std::array<std::uint8_t, 16> hexBuffer_{};
  std::u16string piece_;
  std::u16string rowText_;
};

}  // namespace lorvane
