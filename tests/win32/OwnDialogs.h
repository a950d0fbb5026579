// Finding and reading the dialogs and message boxes that the test's own thread shows.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace lorvane::win32 {

// The dialog or message box this thread shows and that takes input, if any: the newest one when
// one is in front of another (windows come in z-order).
inline HWND FindOwnDialog() {
  HWND found = nullptr;
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND window, LPARAM param) -> BOOL {
        wchar_t className[16] = {};
        ::GetClassNameW(window, className, 16);
        if (std::wstring_view(className) == L"#32770" && ::IsWindowVisible(window) &&
            ::IsWindowEnabled(window)) {
          *reinterpret_cast<HWND*>(param) = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

inline std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace lorvane::win32
