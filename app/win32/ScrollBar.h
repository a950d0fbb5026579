// One scroll bar of a window: its range, page and position, drawn again only when that shows.
#pragma once

#include <windows.h>

#include "ScrollThumb.h"

namespace lorvane::win32 {

class ScrollBar {
 public:
  explicit ScrollBar(int bar) : bar_(bar) {}

  // `length` is the bar's length in pixels, arrows included. Setting a bar redraws it, which
  // costs milliseconds under Wine, and a growing log changes the range on every tick while the
  // thumb moves only now and then: a setting that leaves the thumb where it is drawn is held back
  // until one that moves it, or until Flush.
  void Set(HWND window, int max, int page, int pos, int length) {
    const Setting wanted{max, page, pos};
    if (wanted == applied_) {
      held_ = false;
      return;
    }
    const int track = length - 2 * ::GetSystemMetrics(bar_ == SB_VERT ? SM_CYVSCROLL : SM_CXHSCROLL);
    if (length == appliedLength_ && Thumb(applied_, track) == Thumb(wanted, track)) {
      held_ = true;
      wanted_ = wanted;
      return;
    }
    Apply(window, wanted);
    appliedLength_ = length;
  }

  // The bar takes what was held back, so that a drag of its thumb maps onto the true range.
  void Flush(HWND window) {
    if (held_) Apply(window, wanted_);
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
  struct Setting {
    int max = -1;
    int page = -1;
    int pos = -1;
    bool operator==(const Setting&) const = default;
  };
  static constexpr int kMinThumb = 6;

  static ThumbPlace Thumb(const Setting& s, int track) {
    return PlaceThumb(track, s.max, s.page, s.pos, kMinThumb);
  }

  void Apply(HWND window, const Setting& setting) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = setting.max;
    info.nPage = static_cast<UINT>(setting.page);
    info.nPos = setting.pos;
    ::SetScrollInfo(window, bar_, &info, TRUE);
    applied_ = setting;
    held_ = false;
  }

  int bar_;
  Setting applied_;
  int appliedLength_ = -1;
  bool held_ = false;
  Setting wanted_;
};

}  // namespace lorvane::win32
