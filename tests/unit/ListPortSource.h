// A PortSource that lists a fixed set of port names and compares them case-insensitively.
#pragma once

#include <cctype>
#include <string>
#include <vector>

#include "PortSource.h"

namespace lorvane {

class ListPortSource : public PortSource {
 public:
  std::vector<std::u16string> names;

  bool Open() override { return true; }
  long EnumValue(std::uint32_t index, std::uint32_t, std::uint32_t, std::u16string& data) override {
    if (index >= names.size()) return kSourceNoMoreItems;
    data = names[index] + u'\0';
    return kSourceSuccess;
  }
  void Close() override {}
  int Compare(std::u16string_view a, std::u16string_view b) override {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
      int ca = std::tolower(static_cast<int>(a[i])), cb = std::tolower(static_cast<int>(b[i]));
      if (ca != cb) return ca - cb;
    }
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
  }
};

}  // namespace lorvane
