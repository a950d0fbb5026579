// The text view's painting through a back buffer.
#include "TextViewPainter.h"

#include <algorithm>
#include <cstdlib>

#include "SelectedObject.h"
#include "WideText.h"

namespace lorvane::win32 {

// Keeps a back buffer the size of the client area, redraws into it only the rows marked stale, and
// then copies the asked-for area to the window. Paint calls Prepare to rebuild the buffer or
// reselect the font, then marks rows and hands each marked row to DrawRow, which blanks it, calls
// DrawLine for the text and selection, and draws the edge marker. The origin drawn and the dirty
// marks are reset at the end of every Paint, so the next Paint compares against this one.
COLORREF TextViewPainter::SysColor(int index) {
  // A colour is cached in the slot given by its index modulo the table's 64 entries; a COLORREF
  // from GetSysColor has a zero top byte, so it never equals kUnread.
  const auto slot = static_cast<std::size_t>(index) % sysColors_.size();
  if (sysColors_[slot] == kUnread) sysColors_[slot] = ::GetSysColor(index);
  return sysColors_[slot];
}

COLORREF TextViewPainter::ToColorRef(ColorValue value) {
  // A value whose top byte is all ones names a system colour by its low byte, e.g. 0xFF000005
  // reads system colour 5; any other value is an RGB colour with its top byte dropped.
  if ((value & 0xFF000000u) == 0xFF000000u) return SysColor(static_cast<int>(value & 0xFFu));
  return static_cast<COLORREF>(value & 0x00FFFFFFu);
}

void TextViewPainter::Prepare(HDC dc, const Scene& scene) {
  // An empty or negative client size still gets a 1×1 buffer, so a bitmap can always be made.
  const int width = std::max(1, static_cast<int>(scene.client.cx));
  const int height = std::max(1, static_cast<int>(scene.client.cy));
  if (!backDc_ || backSize_.cx != width || backSize_.cy != height) {
    // The old DC is freed before its bitmap is replaced, since that bitmap is still selected into
    // it.
    backDc_.Reset();
    backBitmap_.Reset(::CreateCompatibleBitmap(dc, width, height));
    backDc_.Reset(::CreateCompatibleDC(dc));
    ::SelectObject(backDc_.Get(), backBitmap_.Get());
    backSize_ = {width, height};
    // The new DC has no font of ours yet, so clearing this forces the select below.
    selectedFont_ = nullptr;
    allDirty_ = true;  // a fresh buffer holds nothing yet
  }
  // A different font changes every glyph, so every row is marked for redrawing.
  if (selectedFont_ != scene.font) {
    ::SelectObject(backDc_.Get(), scene.font);
    selectedFont_ = scene.font;
    allDirty_ = true;
  }
}

void TextViewPainter::Paint(HDC dc, const RECT& area, const Scene& scene) {
  Prepare(dc, scene);
  const int lineHeight = scene.cell.lineHeight;
  // Rounds up: a height of 100 with 16-pixel lines gives 7 rows.
  const int rows = (backSize_.cy + lineHeight - 1) / lineHeight;  // the last one may show in part
  // Positive when the view moved down the text, so the rows already drawn move up in the buffer.
  const int shift = scene.origin.topLine - drawnOrigin_.topLine;
  // A horizontal scroll, or a jump of a whole screen or more, leaves no row reusable, e.g. 7 rows
  // and a shift of 7.
  const bool drawAll = allDirty_ || scene.origin.leftCol != drawnOrigin_.leftCol || std::abs(shift) >= rows;
  rowsToDraw_.assign(static_cast<std::size_t>(rows), drawAll);

  if (shift != 0 && !drawAll) {
    // The rows still in sight move inside the buffer; the rows they leave are drawn afresh.
    const int dy = shift * lineHeight;
    // Moving up copies from dy down to the top; moving down copies from the top to dy.
    if (shift > 0) {
      ::BitBlt(backDc_.Get(), 0, 0, backSize_.cx, backSize_.cy - dy, backDc_.Get(), 0, dy, SRCCOPY);
    } else {
      ::BitBlt(backDc_.Get(), 0, -dy, backSize_.cx, backSize_.cy + dy, backDc_.Get(), 0, 0, SRCCOPY);
    }
    // With 7 rows and a shift of 2, rows 4 to 6 are redrawn: the two uncovered ones plus the last,
    // which was drawn only in part before. A shift of -2 redraws rows 0 and 1.
    const int firstUncovered = shift > 0 ? std::max(0, rows - shift - 1) : 0;
    const int endUncovered = shift > 0 ? rows : -shift;
    for (int row = firstUncovered; row < endUncovered; ++row) rowsToDraw_[static_cast<std::size_t>(row)] = 1;
  }
  // dirtyFrom_ is a line number turned into a row; a change above the top line starts at row 0,
  // and INT_MAX marks no row.
  for (int row = std::max(0, dirtyFrom_ - scene.origin.topLine); row < rows; ++row) {
    rowsToDraw_[static_cast<std::size_t>(row)] = 1;
  }
  // One pen serves every row of this paint, and it is made only when a right edge is set.
  UniquePen edgePen;
  if (scene.text.RightEdge() > 0)
    edgePen.Reset(::CreatePen(PS_SOLID, 1, ToColorRef(scene.text.RightEdgeColor())));
  for (int row = 0; row < rows; ++row) {
    if (rowsToDraw_[static_cast<std::size_t>(row)]) DrawRow(scene, row, edgePen.Get());
  }
  // Kept so the next paint can tell how far the view scrolled.
  drawnOrigin_ = scene.origin;
  allDirty_ = false;
  dirtyFrom_ = INT_MAX;

  ::BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, backDc_.Get(), area.left,
           area.top, SRCCOPY);
}

void TextViewPainter::DrawRow(const Scene& scene, int row, HPEN edgePen) {
  HDC back = backDc_.Get();
  const int lineHeight = scene.cell.lineHeight;
  // The row is filled with the window colour first, so a row past the last line, or the cells
  // after a line's end, show blank.
  const RECT box{0, row * lineHeight, backSize_.cx, (row + 1) * lineHeight};
  ::SetBkColor(back, SysColor(COLOR_WINDOW));
  ::ExtTextOutW(back, 0, 0, ETO_OPAQUE, &box, nullptr, 0, nullptr);
  const int line = scene.origin.topLine + row;
  if (line < scene.text.LineCount()) DrawLine(back, scene, line, box.top, backSize_.cx);

  // The marker is drawn after the text so it stays visible over it.
  if (edgePen != nullptr) {
    const int x = scene.cell.ColumnX(scene.text.RightEdge(), scene.origin.leftCol);
    SelectedObject selectedPen(back, edgePen);
    ::MoveToEx(back, x, box.top, nullptr);
    ::LineTo(back, x, box.bottom);
  }
}

void TextViewPainter::DrawLine(HDC dc, const Scene& scene, int line, int y, int width) {
  const std::u16string_view text = scene.text.Line(line);
  const CellSize& cell = scene.cell;
  const int leftCol = scene.origin.leftCol;
  const int length = static_cast<int>(text.size());
  // One column more than fits is shown so a partly visible last cell is drawn; e.g. width 805,
  // cell 8, leftCol 10 and a 200-character line give columns 10 to 111.
  const int firstCol = std::min(leftCol, length);
  const int lastCol = std::min(length, leftCol + width / cell.charWidth + 1);
  // The range's end can lie past the line's length when the line break itself is selected.
  const ColumnRange selected = scene.cursor.SelectedColumns(scene.anchor, scene.caret, line);

  const int shown = lastCol - firstCol;
  // Every entry holds the same width, so checking the first finds a changed cell width; the vector
  // only grows otherwise.
  if (static_cast<int>(advances_.size()) < shown || (shown > 0 && advances_.front() != cell.charWidth)) {
    advances_.assign(static_cast<std::size_t>(shown), cell.charWidth);
  }
  const COLORREF textColor = ToColorRef(scene.text.Font().color);
  // Each span is clamped to the shown columns and an empty span draws nothing.
  auto draw = [&](int begin, int end, bool highlighted) {
    begin = std::max(begin, firstCol);
    end = std::min(end, lastCol);
    if (begin >= end) return;
    const int x = cell.ColumnX(begin, leftCol);
    RECT box{x, y, x + (end - begin) * cell.charWidth, y + cell.lineHeight};
    ::SetTextColor(dc, highlighted ? SysColor(COLOR_HIGHLIGHTTEXT) : textColor);
    ::SetBkColor(dc, highlighted ? SysColor(COLOR_HIGHLIGHT) : SysColor(COLOR_WINDOW));
    ::ExtTextOutW(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &box, Wide(text.substr(begin)).data(),
                  static_cast<UINT>(end - begin), advances_.data());
  };
  // A selected line is drawn in three spans: before, inside and after the selection.
  if (selected.begin < selected.end) {
    draw(firstCol, selected.begin, false);
    draw(selected.begin, std::min(selected.end, length), true);
    draw(selected.end, lastCol, false);
    // The break cell is drawn only when the line's end is not scrolled off to the left.
    if (selected.end > length && length >= leftCol) {
      // The selected line break shows as one highlighted cell after the text.
      const int x = cell.ColumnX(length, leftCol);
      RECT box{x, y, x + cell.charWidth, y + cell.lineHeight};
      ::SetBkColor(dc, SysColor(COLOR_HIGHLIGHT));
      ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &box, nullptr, 0, nullptr);
    }
  } else {
    draw(firstCol, lastCol, false);
  }
}

}  // namespace lorvane::win32
