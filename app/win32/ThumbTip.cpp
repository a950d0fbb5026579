// The thumb tip: a tracking tooltip with the line number.
#include "ThumbTip.h"

#include <commctrl.h>

#include <algorithm>
#include <new>

namespace lorvane::win32 {

// Shows a tracking tooltip naming a line. Show makes the tooltip window and its single tool on
// first use, then on every call sets the text, places the tip left of the pointer and activates
// tracking. Hide only deactivates it; Destroy hides it and frees the window, so the next Show
// makes a new one.
TOOLINFOW ThumbTip::Tool(UINT flags, const wchar_t* text) const {
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = flags;
  tool.hwnd = owner_;
  // With TTF_IDISHWND the tool is identified by the owner's handle, so every call here names the
  // same tool.
  tool.uId = reinterpret_cast<UINT_PTR>(owner_);
  tool.lpszText = const_cast<wchar_t*>(text);
  return tool;
}

void ThumbTip::Show(HWND owner, int line) noexcept {
  if (!tip_) {
    // The owner is recorded only when the window is made; later owners are ignored until Destroy.
    owner_ = owner;
    tip_.Reset(::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                 WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0, owner, nullptr, nullptr,
                                 nullptr));
    TOOLINFOW tool = Tool(TTF_TRACK | TTF_ABSOLUTE | TTF_IDISHWND, L"");
    ::SendMessageW(tip_.Get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  try {
    text_ = L"Строка " + std::to_wstring(line);
  } catch (const std::bad_alloc&) {
    // The tip keeps the line it named last; dragging goes on.
  }
  TOOLINFOW tool = Tool(0, text_.c_str());
  ::SendMessageW(tip_.Get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  POINT cursor{};
  ::GetCursorPos(&cursor);
  RECT tip{};
  ::GetWindowRect(tip_.Get(), &tip);
  // E.g. a pointer at x 500 and a tip 80 pixels wide give x 412; a result below 0 is clamped to 0.
  const int x = cursor.x - (tip.right - tip.left) - 8;  // left of the pointer, clear of the bar
  ::SendMessageW(tip_.Get(), TTM_TRACKPOSITION, 0, MAKELPARAM(std::max(0, x), cursor.y));
  ::SendMessageW(tip_.Get(), TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void ThumbTip::Hide() noexcept {
  // Before the first Show there is no tip to deactivate.
  if (!tip_) return;
  TOOLINFOW tool = Tool(0, nullptr);
  ::SendMessageW(tip_.Get(), TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

void ThumbTip::Destroy() noexcept {
  Hide();
  tip_.Reset();
}

}  // namespace lorvane::win32
