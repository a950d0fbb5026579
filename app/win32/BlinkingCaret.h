// The text view's caret, drawn by the view itself over what it paints.
#pragma once

#include <windows.h>

namespace lorvane::win32 {

// The system's caret is drawn by the system outside our painting, so every paint and every move
// hides and shows it, and under Wine each of those makes a device context of its own: a log
// that moves on every tick paid for that four times a tick. This caret is part of the view's
// painting and costs nothing while the rows change under it. A hidden system caret still follows
// it, for the tools that track the caret (magnifiers, screen readers).
class BlinkingCaret {
 public:
  static constexpr UINT_PTR kTimerId = 2;
  static constexpr int kWidth = 2;

  BlinkingCaret() = default;
  BlinkingCaret(const BlinkingCaret&) = delete;
  BlinkingCaret& operator=(const BlinkingCaret&) = delete;

  void FocusGained(HWND window, int height) {
    window_ = window;
    height_ = height;
    focused_ = true;
    // Read once: under Wine the setting is a few round trips to its server each time.
    blinkMilliseconds_ = ::GetCaretBlinkTime();
    ::CreateCaret(window_, nullptr, kWidth, height_);  // never shown: the system's copy of the place
    ::SetCaretPos(at_.x, at_.y);
    Restart(Rect());
  }
  bool Focused() const { return focused_; }
  void FocusLost() {
    if (!focused_) return;
    Invalidate();
    focused_ = false;
    ::KillTimer(window_, kTimerId);
    ::DestroyCaret();
  }

  // The top left of the caret's cell, in client coordinates, and the cell's height.
  void MoveTo(POINT at, int height) {
    if (at.x == at_.x && at.y == at_.y && height == height_) return;
    const RECT old = Rect();
    const bool shown = focused_ && on_;
    at_ = at;
    height_ = height;
    if (!focused_) return;
    ::SetCaretPos(at_.x, at_.y);
    // One invalidation for both places: where the caret was drawn and where it goes.
    RECT both = Rect();
    if (shown) ::UnionRect(&both, &both, &old);
    Restart(both);  // a caret that moves shows at once, as the system's does
  }

  void OnTimer() {
    on_ = !on_;
    Invalidate();
  }

  // After the area was painted: the caret goes over it where they meet.
  void Draw(HDC dc, const RECT& area) const {
    if (!focused_ || !on_) return;
    RECT caret = Rect();
    if (::IntersectRect(&caret, &caret, &area)) {
      ::PatBlt(dc, caret.left, caret.top, caret.right - caret.left, caret.bottom - caret.top, DSTINVERT);
    }
  }

 private:
  RECT Rect() const { return {at_.x, at_.y, at_.x + kWidth, at_.y + height_}; }
  void Invalidate() const {
    const RECT caret = Rect();
    ::InvalidateRect(window_, &caret, FALSE);
  }
  void Restart(const RECT& area) {
    on_ = true;
    ::InvalidateRect(window_, &area, FALSE);
    if (blinkMilliseconds_ != INFINITE && blinkMilliseconds_ != 0) {
      ::SetTimer(window_, kTimerId, blinkMilliseconds_, nullptr);
    } else {
      ::KillTimer(window_, kTimerId);
    }
  }

  HWND window_ = nullptr;
  POINT at_{0, 0};
  int height_ = 0;
  bool focused_ = false;
  bool on_ = false;
  UINT blinkMilliseconds_ = 0;
};

}  // namespace lorvane::win32
