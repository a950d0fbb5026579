// The core's UTF-16 strings seen as the Win32 API's wide strings, without copying.
#pragma once

#include <string>
#include <string_view>

namespace lorvane::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are UTF-16 code units");

inline const wchar_t* WidePtr(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}
inline std::wstring_view Wide(std::u16string_view text) {
  return {reinterpret_cast<const wchar_t*>(text.data()), text.size()};
}
inline std::wstring WideString(std::u16string_view text) {
  return std::wstring(Wide(text));
}
inline std::u16string_view U16(std::wstring_view text) {
  return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

}  // namespace lorvane::win32
