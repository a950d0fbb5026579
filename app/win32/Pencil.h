// Draws filled and outlined shapes on a device context with a pen and brush it owns, for the icons.
#pragma once

#include <windows.h>

#include <initializer_list>

#include "UniqueHandle.h"

namespace lorvane::win32 {

// Each Fill or Outline creates a new pen, plus a brush for Fill, and selects it into the device
// context. The stock selections in Release let the owned objects be deleted without still being
// selected.
class Pencil {
 public:
  explicit Pencil(HDC dc) : dc_(dc) {}

  void Fill(COLORREF fill, COLORREF line, int width = 1) {
    pen_.Reset(::CreatePen(PS_SOLID, width, line));
    brush_.Reset(::CreateSolidBrush(fill));
    ::SelectObject(dc_, pen_.Get());
    ::SelectObject(dc_, brush_.Get());
  }
  void Outline(COLORREF line, int width) {
    pen_.Reset(::CreatePen(PS_SOLID, width, line));
    ::SelectObject(dc_, pen_.Get());
    ::SelectObject(dc_, ::GetStockObject(NULL_BRUSH));
  }
  void Rect(int l, int t, int r, int b) { ::Rectangle(dc_, l, t, r, b); }
  void Round(int l, int t, int r, int b, int radius) { ::RoundRect(dc_, l, t, r, b, radius, radius); }
  void Ellipse(int l, int t, int r, int b) { ::Ellipse(dc_, l, t, r, b); }
  void Line(int x1, int y1, int x2, int y2) {
    ::MoveToEx(dc_, x1, y1, nullptr);
    ::LineTo(dc_, x2, y2);
  }
  void Polygon(std::initializer_list<POINT> points) {
    ::Polygon(dc_, points.begin(), static_cast<int>(points.size()));
  }
  void Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    ::Arc(dc_, l, t, r, b, x1, y1, x2, y2);
  }
  void Release() {
    ::SelectObject(dc_, ::GetStockObject(BLACK_PEN));
    ::SelectObject(dc_, ::GetStockObject(NULL_BRUSH));
  }
  // The body runs before the pen and brush members are destroyed, so the stock objects are already
  // selected in their place.
  ~Pencil() { Release(); }

 private:
  HDC dc_;
  UniquePen pen_;
  UniqueBrush brush_;
};

}  // namespace lorvane::win32
