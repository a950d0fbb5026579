// One scroll bar of a window: its range, page and position, set only when they change.
#pragma once

#include <windows.h>

namespace lorvane::win32 {

class ScrollBar {
 public:
  explicit ScrollBar(int bar) : bar_(bar) {}

  void Set(HWND window, int max, int page, int pos) {
    // Setting a scroll bar redraws it, which is slow (milliseconds under Wine): only changes go out.
    if (max == max_ && page == page_ && pos == pos_) return;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = max;
    info.nPage = static_cast<UINT>(page);
    info.nPos = pos;
    ::SetScrollInfo(window, bar_, &info, TRUE);
    max_ = max;
    page_ = page;
    pos_ = pos;
  }

  // Where the user drags the thumb: the scroll message's own position has only 16 bits.
  int TrackPosition(HWND window) const {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_TRACKPOS;
    ::GetScrollInfo(window, bar_, &info);
    return info.nTrackPos;
  }

 private:
  int bar_;
  int max_ = -1;
  int page_ = -1;
  int pos_ = -1;
};

}  // namespace lorvane::win32
