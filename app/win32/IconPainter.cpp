// The program's pictures, drawn on a 32 x 32 grid and scaled to the size asked for.
#include "IconPainter.h"

#include <cstdint>
#include <vector>

#include "Pencil.h"
#include "SelectedObject.h"

namespace lorvane::win32 {

namespace {

// Every coordinate in Draw is in these grid units, whatever the bitmap's size.
constexpr int kGrid = 32;
// Never drawn by any picture: marks the pixels that stay transparent.
constexpr COLORREF kKey = RGB(255, 0, 254);

// The same shift moves the body and both prongs, while the cord always starts at x = 1 and runs to
// the body's left edge: with a shift of -3 it ends at x = 3.
void DrawPlug(Pencil& p, COLORREF body, int shift) {
  p.Fill(body, RGB(40, 40, 40));
  p.Round(6 + shift, 10, 20 + shift, 22, 4);
  p.Fill(RGB(200, 200, 200), RGB(90, 90, 90));
  p.Rect(20 + shift, 12, 27 + shift, 15);
  p.Rect(20 + shift, 17, 27 + shift, 20);
  p.Outline(RGB(40, 40, 40), 3);
  p.Line(1, 16, 6 + shift, 16);
}

}  // namespace

// Draws in grid units; Paint has already set the mapping and the transparent background on this
// DC.
void IconPainter::Draw(HDC dc, IconRole role) {
  Pencil p(dc);
  switch (role) {
    case IconRole::Connect:
      DrawPlug(p, RGB(40, 170, 60), 0);
      break;
    case IconRole::Disconnect:
      // The plug moves three units left, which leaves room for the red cross at x 24 to 30 in the
      // top right.
      DrawPlug(p, RGB(200, 50, 40), -3);
      p.Outline(RGB(200, 50, 40), 3);
      p.Line(24, 5, 30, 11);
      p.Line(30, 5, 24, 11);
      break;
    case IconRole::Reset:
      p.Outline(RGB(30, 100, 200), 4);
      p.Arc(5, 5, 27, 27, 21, 5, 27, 10);  // counter-clockwise: the long way round
      p.Fill(RGB(30, 100, 200), RGB(30, 100, 200));
      p.Polygon({{22, 2}, {30, 12}, {18, 13}});
      break;
    case IconRole::Save:
      p.Fill(RGB(40, 70, 150), RGB(20, 30, 80));
      p.Round(3, 3, 29, 29, 3);
      p.Fill(RGB(245, 245, 245), RGB(245, 245, 245));
      p.Rect(8, 4, 24, 14);
      p.Fill(RGB(170, 170, 180), RGB(120, 120, 130));
      p.Rect(9, 19, 23, 28);
      break;
    case IconRole::Font: {
      p.Fill(RGB(30, 30, 30), RGB(30, 30, 30));
      p.Polygon({{6, 25}, {14, 4}, {18, 4}, {26, 25}, {21, 25}, {16, 10}, {11, 25}});
      p.Rect(11, 16, 21, 19);
      p.Fill(RGB(210, 40, 40), RGB(210, 40, 40));
      p.Rect(4, 27, 28, 30);
      break;
    }
    case IconRole::Exit:
      p.Fill(RGB(150, 100, 50), RGB(90, 60, 30));
      p.Rect(4, 3, 18, 29);
      p.Fill(RGB(240, 200, 80), RGB(240, 200, 80));
      p.Ellipse(13, 15, 16, 18);
      p.Outline(RGB(200, 40, 40), 3);
      p.Line(17, 16, 27, 16);
      p.Fill(RGB(200, 40, 40), RGB(200, 40, 40));
      p.Polygon({{24, 10}, {30, 16}, {24, 22}});
      break;
    case IconRole::Clear:
      p.Fill(RGB(255, 255, 255), RGB(110, 110, 110));
      p.Rect(6, 3, 24, 29);
      p.Outline(RGB(160, 160, 160), 1);
      // The loop draws five rules, at y = 8, 12, 16, 20 and 24.
      for (int y = 8; y < 26; y += 4) p.Line(9, y, 21, y);
      p.Outline(RGB(210, 40, 40), 4);
      p.Line(14, 14, 28, 28);
      p.Line(28, 14, 14, 28);
      break;
    case IconRole::Ide:
      p.Fill(RGB(0, 130, 140), RGB(0, 90, 100));
      p.Ellipse(2, 2, 30, 30);
      p.Fill(RGB(255, 255, 255), RGB(255, 255, 255));
      p.Polygon({{16, 6}, {25, 16}, {19, 16}, {19, 25}, {13, 25}, {13, 16}, {7, 16}});
      break;
    case IconRole::Game:
      p.Fill(RGB(90, 90, 100), RGB(40, 40, 50));
      p.Round(2, 9, 30, 25, 10);
      p.Fill(RGB(240, 240, 240), RGB(240, 240, 240));
      p.Rect(7, 16, 15, 18);
      p.Rect(10, 13, 12, 21);
      p.Fill(RGB(230, 60, 60), RGB(230, 60, 60));
      p.Ellipse(20, 12, 24, 16);
      p.Fill(RGB(60, 180, 80), RGB(60, 180, 80));
      p.Ellipse(23, 17, 27, 21);
      break;
    case IconRole::Show:
      p.Fill(RGB(255, 255, 255), RGB(40, 40, 40), 2);
      p.Ellipse(2, 8, 30, 24);
      p.Fill(RGB(50, 110, 190), RGB(50, 110, 190));
      p.Ellipse(11, 10, 21, 22);
      p.Fill(RGB(10, 10, 10), RGB(10, 10, 10));
      p.Ellipse(14, 13, 18, 19);
      break;
    case IconRole::Tools:
      p.Outline(RGB(110, 110, 120), 6);
      p.Line(8, 24, 20, 12);
      p.Fill(RGB(110, 110, 120), RGB(70, 70, 80));
      p.Ellipse(16, 3, 29, 16);
      // These pixels are drawn in the key colour, so Paint's alpha pass turns them transparent and
      // cuts a gap into the round head.
      p.Fill(kKey, kKey);
      p.Rect(21, 2, 26, 9);
      break;
    case IconRole::Forum:
      p.Fill(RGB(250, 210, 80), RGB(160, 120, 20));
      p.Round(2, 4, 30, 22, 8);
      p.Polygon({{8, 20}, {8, 29}, {16, 21}});
      p.Fill(RGB(160, 120, 20), RGB(160, 120, 20));
      p.Ellipse(8, 12, 11, 15);
      p.Ellipse(15, 12, 18, 15);
      p.Ellipse(22, 12, 25, 15);
      break;
    case IconRole::Site:
      p.Fill(RGB(80, 150, 230), RGB(30, 70, 140), 2);
      p.Ellipse(3, 3, 29, 29);
      p.Outline(RGB(230, 240, 255), 1);
      p.Ellipse(10, 3, 22, 29);
      p.Line(3, 16, 29, 16);
      p.Line(5, 10, 27, 10);
      p.Line(5, 22, 27, 22);
      p.Line(16, 3, 16, 29);
      break;
    // Nothing is drawn here, so every pixel keeps the key colour and the icon comes out fully
    // transparent.
    case IconRole::None:
      break;
  }
}

UniqueBitmap IconPainter::Paint(IconRole role, int size) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = size;
  // A negative height makes row 0 the top row, so pixel i sits at y = i / size, x = i % size.
  info.bmiHeader.biHeight = -size;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  UniqueBitmap bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  // On failure an empty bitmap is returned, and CreateIcon then returns an empty icon.
  if (!bitmap || bits == nullptr) return {};
  UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
  {
    SelectedObject selected(dc.Get(), bitmap.Get());
    UniqueBrush key(::CreateSolidBrush(kKey));
    // The fill runs before the mapping is changed, so these device units cover all size by size
    // pixels.
    RECT all{0, 0, size, size};
    ::FillRect(dc.Get(), &all, key.Get());
    // The pictures are designed on a 32 x 32 grid; the mapping scales them.
    ::SetMapMode(dc.Get(), MM_ANISOTROPIC);
    ::SetWindowExtEx(dc.Get(), kGrid, kGrid, nullptr);
    ::SetViewportExtEx(dc.Get(), size, size, nullptr);
    // GdiFlush below makes sure GDI's batched drawing has reached the bits before the loop reads
    // them directly.
    Draw(dc.Get(), role);
    ::GdiFlush();
  }
  // GDI leaves alpha at zero: every pixel not of the key colour becomes opaque.
  auto* pixel = static_cast<std::uint32_t*>(bits);
  // A 32-bit DIB pixel read as one integer holds red in bits 16 to 23 and blue in the low byte,
  // the reverse of a COLORREF, so the key is rebuilt in this order.
  const std::uint32_t keyPixel = (GetRValue(kKey) << 16) | (GetGValue(kKey) << 8) | GetBValue(kKey);
  for (int i = 0; i < size * size; ++i) {
    const std::uint32_t rgb = pixel[i] & 0x00FFFFFFu;
    // Key pixels become fully transparent zeros; all others get full alpha, so no
    // premultiplication is needed.
    pixel[i] = rgb == keyPixel ? 0u : (rgb | 0xFF000000u);
  }
  return bitmap;
}

UniqueIcon IconPainter::CreateIcon(IconRole role, int size) {
  UniqueBitmap color = Paint(role, size);
  // A failed Paint gives an empty icon.
  if (!color) return {};
  // With a 32-bit colour bitmap the alpha channel decides; the mask only has to exist.
  const std::vector<BYTE> zeros(static_cast<std::size_t>((size + 15) / 16 * 2 * size), 0);
  UniqueBitmap mask(::CreateBitmap(size, size, 1, 1, zeros.data()));
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = color.Get();
  info.hbmMask = mask.Get();
  // The system makes its own copies of both bitmaps, so the ones owned here can be freed on
  // return.
  return UniqueIcon(::CreateIconIndirect(&info));
}

}  // namespace lorvane::win32
