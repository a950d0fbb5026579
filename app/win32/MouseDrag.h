// A drag with the left button: the mouse captured, and a timer while the pointer is outside the window.
#pragma once

#include <windows.h>

namespace lorvane::win32 {

// Outside the window no mouse moves arrive while the pointer rests, yet the selection should keep
// growing and the view keep scrolling: the timer's ticks stand in for those moves.
class MouseDrag {
 public:
  static constexpr UINT_PTR kTimerId = 1;

  MouseDrag() = default;
  ~MouseDrag() { End(); }
  MouseDrag(const MouseDrag&) = delete;
  MouseDrag& operator=(const MouseDrag&) = delete;

  void Begin(HWND window) {
    End();
    window_ = window;
    ::SetCapture(window_);
    active_ = true;
  }
  bool Active() const { return active_; }
  // Starts the ticks when the pointer leaves the client area and stops them when it comes back.
  void Follow(POINT point, SIZE client) {
    const bool outside = point.x < 0 || point.y < 0 || point.x >= client.cx || point.y >= client.cy;
    if (outside) {
      ::SetTimer(window_, kTimerId, kTickMilliseconds, nullptr);
    } else {
      ::KillTimer(window_, kTimerId);
    }
  }
  // Where the pointer is now, in the window's client pixels.
  POINT Pointer() const {
    POINT point{};
    ::GetCursorPos(&point);
    ::ScreenToClient(window_, &point);
    return point;
  }
  void End() {
    if (!active_) return;
    active_ = false;
    ::KillTimer(window_, kTimerId);
    if (::GetCapture() == window_) ::ReleaseCapture();
  }

 private:
  static constexpr UINT kTickMilliseconds = 50;

  HWND window_ = nullptr;
  bool active_ = false;
};

}  // namespace lorvane::win32
