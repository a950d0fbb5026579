// The longest line's length over a prefix maximum per line.
#include "LongestLine.h"

#include <algorithm>

namespace lorvane {

int LongestLine::Update(const TextView& text, int firstChanged) {
  const int count = text.LineCount();
  const int keep = std::clamp(firstChanged, 0, std::min(count, static_cast<int>(longestUpTo_.size())));
  longestUpTo_.resize(static_cast<std::size_t>(keep));
  for (int i = keep; i < count; ++i) {
    const int length = static_cast<int>(text.LineLength(i));
    longestUpTo_.push_back(i == 0 ? length : std::max(longestUpTo_.back(), length));
  }
  return keep;
}

}  // namespace lorvane
