// The lines a text view holds, as strings, for comparing in tests.
#pragma once

#include <string>
#include <vector>

#include "TextView.h"

namespace lorvane {

inline std::vector<std::u16string> LinesOf(const TextView& view) {
  std::vector<std::u16string> lines;
  for (int i = 0; i < view.LineCount(); ++i) lines.emplace_back(view.Line(i));
  return lines;
}

}  // namespace lorvane
