// An open registry key that closes itself.
#pragma once

#include <windows.h>

#include <utility>

namespace lorvane {

class RegKey {
 public:
  RegKey() = default;
  ~RegKey() { Reset(); }
  RegKey(RegKey&& other) noexcept : key_(std::exchange(other.key_, nullptr)) {}
  RegKey& operator=(RegKey&& other) noexcept {
    if (this != &other) {
      Reset();
      key_ = std::exchange(other.key_, nullptr);
    }
    return *this;
  }
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;

  // Opens `subKey` of `parent`; returns the system's result code, and leaves this key closed
  // unless it is ERROR_SUCCESS.
  LONG Open(HKEY parent, const wchar_t* subKey, REGSAM access) {
    Reset();
    HKEY key = nullptr;
    const LONG result = ::RegOpenKeyExW(parent, subKey, 0, access, &key);
    if (result == ERROR_SUCCESS) key_ = key;
    return result;
  }
  void Reset() {
    if (key_ != nullptr) ::RegCloseKey(std::exchange(key_, nullptr));
  }
  HKEY Get() const { return key_; }
  explicit operator bool() const { return key_ != nullptr; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace lorvane
