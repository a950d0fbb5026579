// Lines as strings for comparing in tests: those a text view holds, and those a text splits into.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "TextView.h"

namespace lorvane {

inline std::vector<std::u16string> LinesOf(const TextView& view) {
  std::vector<std::u16string> lines;
  for (int i = 0; i < view.LineCount(); ++i) lines.emplace_back(view.Line(i));
  return lines;
}

// The lines a text view makes of `text`, cut plainly: at CR LF, CR and LF; text that ends with a line
// break has an empty last line.
inline std::vector<std::u16string> Split(std::u16string_view text) {
  std::vector<std::u16string> lines;
  if (text.empty()) return lines;
  std::u16string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      lines.push_back(line);
      line.clear();
    } else {
      line += text[i];
    }
  }
  lines.push_back(line);
  return lines;
}

}  // namespace lorvane
