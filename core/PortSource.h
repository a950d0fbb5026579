// Where the system keeps the names of its serial ports, and how it orders names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lorvane {

inline constexpr long kSourceSuccess = 0;
inline constexpr long kSourceMoreData = 234;     // ERROR_MORE_DATA: a name or data does not fit
inline constexpr long kSourceNoMoreItems = 259;  // ERROR_NO_MORE_ITEMS: past the last value

// Shaped after the registry key that lists the ports: open it, enumerate its values one index
// at a time, close it. The listing algorithm itself lives in EnumComPorts.
class PortSource {
 public:
  virtual ~PortSource() = default;

  // True when the list could be opened (the key exists and is readable).
  virtual bool Open() = 0;
  // Reads the value at `index`. The value's name may hold at most nameCapacity - 1 characters
  // and its data at most dataCapacityBytes bytes, else kSourceMoreData. On kSourceSuccess,
  // `data` receives the value's data as UTF-16 code units (its byte size / 2), terminator
  // included when the data has one.
  virtual long EnumValue(std::uint32_t index, std::uint32_t nameCapacity, std::uint32_t dataCapacityBytes,
                         std::u16string& data) = 0;
  virtual void Close() = 0;
  // Locale-aware, case-insensitive comparison; negative, zero or positive.
  virtual int Compare(std::u16string_view a, std::u16string_view b) = 0;
};

std::unique_ptr<PortSource> CreateSystemPortSource();

}  // namespace lorvane
