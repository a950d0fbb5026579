// Paints the text view's rows, the selection's highlight and the right-edge marker.
#pragma once

#include <windows.h>

#include <array>
#include <climits>
#include <vector>

#include "TextCursor.h"
#include "TextView.h"
#include "UniqueHandle.h"

namespace lorvane::win32 {

// Keeps the whole view drawn in a back buffer and copies what the window asks for from there. A
// change draws only the rows it touches, and a scroll moves the rows still in sight inside the
// buffer: following a growing log draws its new rows once, whatever the length of the text, and
// costs the window one blit and no scroll of its own (which under Wine takes a dozen round trips
// to its server).
class TextViewPainter {
 public:
  // What the view shows at the moment of painting.
  struct Scene {
    const TextView& text;
    const TextCursor& cursor;
    HFONT font;
    CellSize cell;
    ViewOrigin origin;
    SIZE client;
    TextPos anchor;
    TextPos caret;
  };

  // The rows that show `firstLine` and the lines after it are to be drawn again.
  void LinesChanged(int firstLine) { dirtyFrom_ = std::min(dirtyFrom_, firstLine); }
  // Every row is to be drawn again: the selection, the font or the columns shown changed.
  void AllChanged() { allDirty_ = true; }
  // The system's colours changed: they are read again at the next paint.
  void ColorsChanged() {
    sysColors_.fill(kUnread);
    allDirty_ = true;
  }

  // Brings the back buffer up to the scene and copies `area` of it to the window.
  void Paint(HDC dc, const RECT& area, const Scene& scene);

 private:
  void Prepare(HDC dc, const Scene& scene);
  void DrawRow(const Scene& scene, int row, HPEN edgePen);
  void DrawLine(HDC dc, const Scene& scene, int line, int y, int width);
  // System colours are read once: under a visual theme every read is a few round trips to Wine's
  // server, and a paint needs several a row.
  COLORREF SysColor(int index);
  COLORREF ToColorRef(ColorValue value);

  // The bitmap and the font stay selected into the buffer's DC, which goes first.
  UniqueBitmap backBitmap_;
  UniqueMemoryDc backDc_;
  SIZE backSize_{0, 0};
  HFONT selectedFont_ = nullptr;

  // What the buffer shows: the origin it was drawn for, and what has changed since.
  ViewOrigin drawnOrigin_;
  bool allDirty_ = true;
  int dirtyFrom_ = INT_MAX;
  std::vector<char> rowsToDraw_;

  // Every character's advance is the cell's width: ExtTextOutW then places them on the grid the
  // caret and the hit test use, whatever the font does with them.
  std::vector<int> advances_;

  static constexpr COLORREF kUnread = 0xFFFFFFFF;
  std::array<COLORREF, 64> sysColors_ = MakeUnread();
  static constexpr std::array<COLORREF, 64> MakeUnread() {
    std::array<COLORREF, 64> colors{};
    colors.fill(kUnread);
    return colors;
  }
};

}  // namespace lorvane::win32
