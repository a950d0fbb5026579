// Bytes and UTF-16 units as hexadecimal text, so that a failed comparison shows what differs.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

namespace lorvane {

// "41 42 " for bytes, "0041 0416 " for UTF-16 text.
template <class Text>
std::string Hex(const Text& text) {
  std::string out;
  char unit[8];
  for (auto c : text) {
    std::snprintf(unit, sizeof unit, "%0*X ", static_cast<int>(sizeof c * 2),
                  static_cast<unsigned>(static_cast<std::make_unsigned_t<decltype(c)>>(c)));
    out += unit;
  }
  return out;
}

}  // namespace lorvane
