// Draws the program's pictures by role (tool bar, menus, window) with GDI, so no image files are needed.
#pragma once

#include <windows.h>

#include "UiIds.h"
#include "UniqueHandle.h"

namespace lorvane::win32 {

class IconPainter {
 public:
  // A square icon of `size` pixels with a transparent background.
  static UniqueIcon CreateIcon(IconRole role, int size);

 private:
  static UniqueBitmap Paint(IconRole role, int size);
  static void Draw(HDC dc, IconRole role);
};

}  // namespace lorvane::win32
