// A PortSource over a fixed list of registry values, comparing names case-insensitively, that may be missing.
#pragma once

#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "PortSource.h"

namespace lorvane {

class ListPortSource : public PortSource {
 public:
  // A value as the registry holds it: its name, and its raw UTF-16 data.
  struct Value {
    std::u16string name;
    std::u16string data;
  };

  // The value the system keeps for a port: the device's name, the port's name with its terminator.
  static Value Port(const std::u16string& name) { return {u"\\Device\\Serial" + name, name + u'\0'}; }

  void SetNames(std::initializer_list<std::u16string> names) {
    values.clear();
    for (const std::u16string& name : names) values.push_back(Port(name));
  }

  bool exists = true;
  std::vector<Value> values;
  int closes = 0;

  bool Open() override { return exists; }
  long EnumValue(std::uint32_t index, std::uint32_t nameCapacity, std::uint32_t dataCapacityBytes,
                 std::u16string& data) override {
    if (index >= values.size()) return kSourceNoMoreItems;
    const Value& v = values[index];
    if (v.name.size() + 1 > nameCapacity || v.data.size() * 2 > dataCapacityBytes) return kSourceMoreData;
    data = v.data;
    return kSourceSuccess;
  }
  void Close() override { ++closes; }
  int Compare(std::u16string_view a, std::u16string_view b) override {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
      int ca = std::tolower(static_cast<int>(a[i])), cb = std::tolower(static_cast<int>(b[i]));
      if (ca != cb) return ca - cb;
    }
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
  }
};

}  // namespace lorvane
