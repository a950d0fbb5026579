// Paints the text view's rows, the selection's highlight and the right-edge marker.
#pragma once

#include <windows.h>

#include <vector>

#include "TextCursor.h"
#include "TextView.h"
#include "UniqueHandle.h"

namespace lorvane::win32 {

// Draws into a back buffer and copies the painted area to the window in one blit, so rows do not
// flicker; only the rows the area touches are drawn, whatever the length of the text.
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

  void Paint(HDC dc, const RECT& area, const Scene& scene);

 private:
  void DrawLine(HDC dc, const Scene& scene, int line, int y, int width);

  UniqueMemoryDc backDc_;
  UniqueBitmap backBitmap_;
  SIZE backSize_{0, 0};
  // Every character's advance is the cell's width: ExtTextOutW then places them on the grid the
  // caret and the hit test use, whatever the font does with them.
  std::vector<int> advances_;
};

}  // namespace lorvane::win32
