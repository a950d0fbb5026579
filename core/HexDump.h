// The hex dump view: sixteen received bytes a row, appended to the text view.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "CodePages.h"
#include "TextView.h"

namespace lorvane {

// Holds the current row (FHexIndex, FHexCount, FHexBuffer). Rows are only ever appended, so a
// chunk costs in proportion to its size.
class HexDump {
 public:
  HexDump(TextView& view, CodePages& codePages);

  // Back to the start of a row at `offset`: the Connect action does this with 0, Clear does not.
  void Reset(std::uint64_t offset = 0);
  // One non-empty chunk from the port.
  void Receive(const std::uint8_t* data, std::size_t size, bool autoScroll);

  int HexIndex() const { return FHexIndex; }
  std::uint64_t HexCount() const { return FHexCount; }

 private:
  void AppendRowText(std::u16string& piece);

  TextView& view_;
  CodePages& codePages_;
  int FHexIndex = 0;
  std::uint64_t FHexCount = 0;
  std::array<std::uint8_t, 16> FHexBuffer{};
  std::u16string piece_;
  std::u16string rowText_;
};

}  // namespace lorvane
