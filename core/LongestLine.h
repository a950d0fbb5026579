// The length of a text's longest line, kept up to date at the cost of the lines that changed.
#pragma once

#include <vector>

#include "TextView.h"

namespace lorvane {

// A log grows and has its tail replaced many times a second; rescanning a million lines for the
// horizontal scroll range each time would cost in proportion to everything received.
class LongestLine {
 public:
  // Takes in the text's lines from `firstChanged` on, the ones before being as last seen. Returns
  // the first line taken in again, which is `firstChanged` unless that lies past what was seen.
  int Update(const TextView& text, int firstChanged);
  // 0 for a text without lines.
  int Length() const { return longestUpTo_.empty() ? 0 : longestUpTo_.back(); }

 private:
  // longestUpTo_[i]: the longest length among lines 0..i.
  std::vector<int> longestUpTo_;
};

}  // namespace lorvane
