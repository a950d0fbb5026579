// The port list seam over the registry key where Windows lists its serial ports.
#include "Win32PortSource.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace lorvane {

Win32PortSource::Win32PortSource()
    : Win32PortSource(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM") {}

Win32PortSource::Win32PortSource(HKEY root, std::wstring subKey) : root_(root), subKey_(std::move(subKey)) {}

bool Win32PortSource::Open() {
  return OpenRegKey(key_, root_, subKey_.c_str(), KEY_READ) == ERROR_SUCCESS;
}

long Win32PortSource::EnumValue(std::uint32_t index, std::uint32_t nameCapacity,
                                std::uint32_t dataCapacityBytes, std::u16string& data) {
  if (!key_) return ERROR_INVALID_HANDLE;
  // The buffers only ever grow; the capacities passed to the system are the caller's.
  name_.resize(std::max<std::size_t>(name_.size(), std::max<std::uint32_t>(nameCapacity, 1)));
  data_.resize(std::max<std::size_t>(data_.size(), std::max<std::uint32_t>(dataCapacityBytes, 1)));
  DWORD nameLength = nameCapacity;
  DWORD type = 0;
  DWORD dataSize = dataCapacityBytes;
  const LONG result =
      ::RegEnumValueW(key_.Get(), index, name_.data(), &nameLength, nullptr, &type, data_.data(), &dataSize);
  if (result != ERROR_SUCCESS) return result;
  // Every value's data is taken as UTF-16 text, whatever its registry type says.
  const std::size_t units = dataSize / sizeof(char16_t);
  data.resize(units);
  std::copy_n(data_.data(), units * sizeof(char16_t), reinterpret_cast<BYTE*>(data.data()));
  return ERROR_SUCCESS;
}

void Win32PortSource::Close() {
  key_.Reset();
}

int Win32PortSource::Compare(std::u16string_view a, std::u16string_view b) {
  // Port names are a handful of characters; anything past INT_MAX cannot reach here.
  const int result = ::CompareStringW(
      LOCALE_USER_DEFAULT, NORM_IGNORECASE, reinterpret_cast<const wchar_t*>(a.data()),
      static_cast<int>(std::min<std::size_t>(a.size(), INT_MAX)), reinterpret_cast<const wchar_t*>(b.data()),
      static_cast<int>(std::min<std::size_t>(b.size(), INT_MAX)));
  // CSTR_LESS_THAN, CSTR_EQUAL, CSTR_GREATER_THAN are 1, 2, 3; 0 (a failure) counts as equal.
  return result == 0 ? 0 : result - CSTR_EQUAL;
}

std::unique_ptr<PortSource> CreateSystemPortSource() {
  return std::make_unique<Win32PortSource>();
}

}  // namespace lorvane
