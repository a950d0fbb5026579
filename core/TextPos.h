// A place in a text between two characters: a 0-based line and a 0-based column on it.
#pragma once

namespace lorvane {

// Columns count UTF-16 code units and run up to the line's length (after its last character).
// Positions order as they occur in the text.
struct TextPos {
  int line = 0;
  int col = 0;
  auto operator<=>(const TextPos&) const = default;
};

}  // namespace lorvane
