// A visible top-level window whose fast timer runs the test's code, also while a modal loop runs.
#pragma once

#include <windows.h>

#include <functional>
#include <utility>

namespace lorvane::win32 {

// The ticks go on inside a dialog's or a message box's own loop, as the main window's timers do,
// so a test can look at and answer what is open over the window.
class TimerWindow {
 public:
  explicit TimerWindow(std::function<void()> onTick) : onTick_(std::move(onTick)) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"LorvaneTestTimerWindow";
    ::RegisterClassW(&wc);
    window_ = ::CreateWindowExW(0, wc.lpszClassName, L"test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                                200, nullptr, nullptr, wc.hInstance, this);
    ::SetTimer(window_, 1, 20, nullptr);
  }
  ~TimerWindow() { ::DestroyWindow(window_); }
  TimerWindow(const TimerWindow&) = delete;
  TimerWindow& operator=(const TimerWindow&) = delete;

  HWND Handle() const { return window_; }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      ::SetWindowLongPtrW(
          window, GWLP_USERDATA,
          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    }
    auto* self = reinterpret_cast<TimerWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_TIMER && self != nullptr) {
      self->onTick_();
      return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
  }

  std::function<void()> onTick_;
  HWND window_ = nullptr;
};

}  // namespace lorvane::win32
