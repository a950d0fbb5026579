// The port list seam over the registry key where Windows lists its serial ports.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PortSource.h"
#include "RegKey.h"

namespace lorvane {

class Win32PortSource final : public PortSource {
 public:
  // The key where Windows lists its serial ports: HKLM\HARDWARE\DEVICEMAP\SERIALCOMM.
  Win32PortSource();
  // Any other key of the same shape; tests use one they fill themselves.
  Win32PortSource(HKEY root, std::wstring subKey);

  bool Open() override;
  long EnumValue(std::uint32_t index, std::uint32_t nameCapacity, std::uint32_t dataCapacityBytes,
                 std::u16string& data) override;
  void Close() override;
  int Compare(std::u16string_view a, std::u16string_view b) override;

 private:
  HKEY root_;
  std::wstring subKey_;
  win32::UniqueRegKey key_;
  // Kept between calls so that a listing allocates its buffers once.
  std::vector<wchar_t> name_;
  std::vector<BYTE> data_;
};

}  // namespace lorvane
