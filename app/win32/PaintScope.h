// BeginPaint and EndPaint around one WM_PAINT.
#pragma once

#include <windows.h>

namespace lorvane::win32 {

// EndPaint runs however painting ends, so the area is validated and the caret shown again even when
// drawing stops early.
class PaintScope {
 public:
  explicit PaintScope(HWND window) : window_(window), dc_(::BeginPaint(window, &paint_)) {}
  ~PaintScope() { ::EndPaint(window_, &paint_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;

  HDC Dc() const { return dc_; }
  const RECT& Area() const { return paint_.rcPaint; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_;
};

}  // namespace lorvane::win32
