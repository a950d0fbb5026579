// The text view's font, made from the model's description, and the cell one character fills.
#pragma once

#include <windows.h>

#include "TextView.h"
#include "UniqueHandle.h"

namespace lorvane::win32 {

// The view is fixed-pitch: every character takes the width of "M" and the font's full line height.
class CellFont {
 public:
  explicit CellFont(const FontInfo& info);
  // The system's description of the model's font at the screen's resolution; the font dialog
  // starts from it too.
  static LOGFONTW LogFont(const FontInfo& info);

  HFONT Get() const { return font_.Get(); }
  int LineHeight() const { return lineHeight_; }
  int CharWidth() const { return charWidth_; }

 private:
  UniqueFont font_;
  int lineHeight_ = 16;
  int charWidth_ = 8;
};

}  // namespace lorvane::win32
