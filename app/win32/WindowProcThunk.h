// The static window procedure of our window classes: binds the HWND to its C++ object and forwards.
#pragma once

#include <windows.h>

namespace lorvane::win32 {

// The object comes as CreateWindowExW's creation parameter and is kept in GWLP_USERDATA from
// WM_NCCREATE on; after WM_NCDESTROY the window no longer reaches it. Owner grants friendship
// and has a UniqueWindow `window_` and `LRESULT HandleMessage(UINT, WPARAM, LPARAM)`.
//
// No exception may cross the system's message dispatch, whose frames are not C++ and would be
// skipped without their clean-up: the program's own errors are shown by the handlers' error
// boundary, and whatever else escapes a handler ends here, the message then getting the
// system's default handling.
template <class Owner>
LRESULT CALLBACK WindowProcThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  Owner* self = nullptr;
  if (message == WM_NCCREATE) {
    self = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_.Reset(window);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<Owner*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  }
  if (self == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // The window is going by itself: the owner must not destroy it again.
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_.Release();
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  try {
    return self->HandleMessage(message, wParam, lParam);
  } catch (...) {
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace lorvane::win32
