// The text view's font and its cell, measured on the screen.
#include "CellFont.h"

#include <algorithm>
#include <string_view>

#include "ScreenDc.h"
#include "SelectedObject.h"
#include "WideText.h"

namespace lorvane::win32 {

LOGFONTW CellFont::LogFont(const FontInfo& info) {
  LOGFONTW lf{};
  {
    ScreenDc screen;
    // A negative height asks for the characters' height without internal leading, converted from
    // points at the screen's vertical resolution: 10 points at 96 dpi gives MulDiv(10, 96, 72) =
    // 13, so -13.
    lf.lfHeight = -::MulDiv(info.size, ::GetDeviceCaps(screen.Get(), LOGPIXELSY), 72);
  }
  lf.lfWeight = info.bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = info.italic;
  lf.lfUnderline = info.underline;
  lf.lfStrikeOut = info.strikeOut;
  lf.lfCharSet = static_cast<BYTE>(info.charset);
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  const std::wstring_view face = Wide(info.name);
  // The face name is cut to LF_FACESIZE - 1 characters, so the zero-filled structure keeps a
  // terminating null.
  face.copy(lf.lfFaceName, std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
  return lf;
}

CellFont::CellFont(const FontInfo& info) {
  const LOGFONTW lf = LogFont(info);
  font_.Reset(::CreateFontIndirectW(&lf));

  ScreenDc screen;
  // The metrics and the extent below are read from the font the DC holds, so the new font goes in
  // first.
  SelectedObject selected(screen.Get(), font_.Get());
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(screen.Get(), &metrics);
  SIZE size{};
  ::GetTextExtentPoint32W(screen.Get(), L"M", 1, &size);
  // Both sizes are kept at one pixel at least, even when a measurement returns zero.
  lineHeight_ = std::max(1L, metrics.tmHeight + metrics.tmExternalLeading);
  charWidth_ = std::max(1L, size.cx);
}

}  // namespace lorvane::win32
