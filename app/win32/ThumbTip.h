// The tip beside the vertical scroll bar that names the line a dragged thumb would put at the top.
#pragma once

#include <windows.h>

#include <string>

#include "UniqueHandle.h"

namespace lorvane::win32 {

// The tooltip window is made on first use and tracks the mouse pointer.
class ThumbTip {
 public:
  // `line` is 1-based, as the user counts.
  void Show(HWND owner, int line) noexcept;
  void Hide() noexcept;
  void Destroy() noexcept;

 private:
  TOOLINFOW Tool(UINT flags, const wchar_t* text) const;

  UniqueWindow tip_;
  HWND owner_ = nullptr;
  std::wstring text_;
};

}  // namespace lorvane::win32
