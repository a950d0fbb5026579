// The text view's painting through a back buffer.
#include "TextViewPainter.h"

#include <algorithm>

#include "SelectedObject.h"
#include "WideText.h"

namespace lorvane::win32 {

namespace {

COLORREF ToColorRef(ColorValue value) {
  if ((value & 0xFF000000u) == 0xFF000000u) return ::GetSysColor(static_cast<int>(value & 0xFFu));
  return static_cast<COLORREF>(value & 0x00FFFFFFu);
}

}  // namespace

void TextViewPainter::Paint(HDC dc, const RECT& area, const Scene& scene) {
  const int width = std::max(1, static_cast<int>(scene.client.cx));
  const int height = std::max(1, static_cast<int>(scene.client.cy));
  if (!backDc_ || backSize_.cx < width || backSize_.cy < height) {
    backBitmap_.Reset();
    backDc_.Reset(::CreateCompatibleDC(dc));
    backBitmap_.Reset(::CreateCompatibleBitmap(dc, width, height));
    backSize_ = {width, height};
  }
  HDC back = backDc_.Get();
  SelectedObject bitmap(back, backBitmap_.Get());
  SelectedObject font(back, scene.font);
  ::SetBkColor(back, ::GetSysColor(COLOR_WINDOW));
  ::ExtTextOutW(back, 0, 0, ETO_OPAQUE, &area, nullptr, 0, nullptr);

  const int lineHeight = scene.cell.lineHeight;
  const int firstRow = std::max(0L, area.top / lineHeight);
  const int lastRow = std::max(0L, (area.bottom - 1) / lineHeight);
  const int count = scene.text.LineCount();
  for (int row = firstRow; row <= lastRow && scene.origin.topLine + row < count; ++row) {
    DrawLine(back, scene, scene.origin.topLine + row, row * lineHeight, width);
  }

  const int edge = scene.text.RightEdge();
  if (edge > 0) {
    const int x = scene.cell.ColumnX(edge, scene.origin.leftCol);
    if (x >= area.left && x < area.right) {
      UniquePen pen(::CreatePen(PS_SOLID, 1, ToColorRef(scene.text.RightEdgeColor())));
      SelectedObject selectedPen(back, pen.Get());
      ::MoveToEx(back, x, area.top, nullptr);
      ::LineTo(back, x, area.bottom);
    }
  }
  ::BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, back, area.left, area.top,
           SRCCOPY);
}

void TextViewPainter::DrawLine(HDC dc, const Scene& scene, int line, int y, int width) {
  const std::u16string_view text = scene.text.Line(line);
  const CellSize& cell = scene.cell;
  const int leftCol = scene.origin.leftCol;
  const int length = static_cast<int>(text.size());
  const int firstCol = std::min(leftCol, length);
  const int lastCol = std::min(length, leftCol + width / cell.charWidth + 1);
  const ColumnRange selected = scene.cursor.SelectedColumns(scene.anchor, scene.caret, line);

  const int shown = lastCol - firstCol;
  if (static_cast<int>(advances_.size()) < shown || (shown > 0 && advances_.front() != cell.charWidth)) {
    advances_.assign(static_cast<std::size_t>(shown), cell.charWidth);
  }
  const COLORREF textColor = ToColorRef(scene.text.Font().color);
  auto draw = [&](int begin, int end, bool highlighted) {
    begin = std::max(begin, firstCol);
    end = std::min(end, lastCol);
    if (begin >= end) return;
    const int x = cell.ColumnX(begin, leftCol);
    RECT box{x, y, x + (end - begin) * cell.charWidth, y + cell.lineHeight};
    ::SetTextColor(dc, highlighted ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : textColor);
    ::SetBkColor(dc, highlighted ? ::GetSysColor(COLOR_HIGHLIGHT) : ::GetSysColor(COLOR_WINDOW));
    ::ExtTextOutW(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &box, Wide(text.substr(begin)).data(),
                  static_cast<UINT>(end - begin), advances_.data());
  };
  if (selected.begin < selected.end) {
    draw(firstCol, selected.begin, false);
    draw(selected.begin, std::min(selected.end, length), true);
    draw(selected.end, lastCol, false);
    if (selected.end > length && length >= leftCol) {
      // The selected line break shows as one highlighted cell after the text.
      const int x = cell.ColumnX(length, leftCol);
      RECT box{x, y, x + cell.charWidth, y + cell.lineHeight};
      ::SetBkColor(dc, ::GetSysColor(COLOR_HIGHLIGHT));
      ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &box, nullptr, 0, nullptr);
    }
  } else {
    draw(firstCol, lastCol, false);
  }
}

}  // namespace lorvane::win32
