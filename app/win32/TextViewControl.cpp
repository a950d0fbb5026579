// The read-only text view window.
#include "TextViewControl.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdlib>
#include <cwctype>

#include "ClipboardSession.h"
#include "SelectedObject.h"
#include "WideText.h"

namespace lorvane::win32 {

namespace {

constexpr UINT_PTR kDragTimer = 1;
constexpr UINT kDragTimerInterval = 50;
// Blank pixels before the first column, so the caret and the first letter do not touch the edge.
constexpr int kTextMargin = 2;
constexpr UINT kSyncScrollBarsMessage = WM_APP + 1;

COLORREF ToColorRef(ColorValue value) {
  if ((value & 0xFF000000u) == 0xFF000000u) return ::GetSysColor(static_cast<int>(value & 0xFFu));
  return static_cast<COLORREF>(value & 0x00FFFFFFu);
}

bool IsWordChar(char16_t c) {
  return c == u'_' || std::iswalnum(static_cast<wint_t>(c));
}

}  // namespace

void TextViewControl::RegisterWindowClass(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &WindowProcThunk<TextViewControl>;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_IBEAM);
  wc.lpszClassName = kClassName;
  ::RegisterClassExW(&wc);
}

TextViewControl::TextViewControl(HWND parent, int id, TextView& model) : model_(model) {
  auto instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  // WS_VSCROLL/WS_HSCROLL are left out: the bars appear through SetScrollInfo once there is
  // something to scroll.
  ::CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN, 0, 0, 0, 0,
                    parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
  model_.SetObserver(this);
  CreateFont();
  LinesChanged(0);
  CaretMoved();
}

TextViewControl::~TextViewControl() {
  model_.SetObserver(nullptr);
  thumbTip_.Reset();
  window_.Reset();
}

LRESULT TextViewControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = window_.Get();
  switch (message) {
    case WM_PAINT:
      OnPaint();
      return 0;
    case kSyncScrollBarsMessage:
      UpdateScrollBars();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painting covers every pixel from the back buffer
    case WM_SIZE:
      OnSize();
      return 0;
    case WM_VSCROLL:
      OnVScroll(LOWORD(wParam));
      return 0;
    case WM_HSCROLL:
      OnHScroll(LOWORD(wParam));
      return 0;
    case WM_MOUSEWHEEL:
      OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    case WM_LBUTTONDOWN:
      OnLButtonDown({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, (wParam & MK_SHIFT) != 0);
      return 0;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      OnLButtonUp();
      return 0;
    case WM_TIMER:
      if (wParam == kDragTimer) OnDragTimer();
      return 0;
    case WM_KEYDOWN:
      if (OnKeyDown(wParam)) return 0;
      break;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_SETFOCUS:
      OnSetFocus();
      return 0;
    case WM_KILLFOCUS:
      OnKillFocus();
      return 0;
    case WM_COPY:
      CopySelection();
      return 0;
    case WM_GETTEXT:
      return OnGetText(wParam, reinterpret_cast<wchar_t*>(lParam));
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(model_.TextLength());
    case WM_SETTEXT:
      return FALSE;  // read-only: the text comes from the model alone
    // The edit control's queries that cost nothing here, for accessibility tools and test drivers.
    case EM_GETFIRSTVISIBLELINE:
      return topLine_;
    case EM_GETLINECOUNT:
      return std::max(1, model_.LineCount());
    case WM_DESTROY:
      HideThumbTip();
      thumbTip_.Reset();
      break;
    default:
      break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

// ---- model notices

void TextViewControl::LinesChanged(int firstLine) {
  const int count = model_.LineCount();
  const int keep = std::clamp(firstLine, 0, std::min(count, static_cast<int>(maxLengthUpTo_.size())));
  maxLengthUpTo_.resize(static_cast<std::size_t>(keep));
  for (int i = keep; i < count; ++i) {
    const int length = LineLength(i);
    maxLengthUpTo_.push_back(i == 0 ? length : std::max(maxLengthUpTo_.back(), length));
  }
  anchor_ = Clamp(anchor_);
  InvalidateRows(keep);
  const int maxTop = MaxTopLine();
  if (topLine_ > maxTop) SetTopLine(maxTop);  // the text got shorter
  const int maxLeft = MaxLeftCol();
  if (leftCol_ > maxLeft) SetLeftCol(maxLeft);
  RequestScrollBarSync();
  PlaceSystemCaret();
}

void TextViewControl::CaretMoved() {
  if (!movingCaret_) {
    const TextPos caret = ModelCaret();
    if (anchor_ != caret) InvalidateAll();  // a selection vanishes: the program moved the caret
    anchor_ = caret;
  }
  ScrollToCaret();
  PlaceSystemCaret();
}

void TextViewControl::AppearanceChanged() {
  CreateFont();
  UpdateScrollBars();
  InvalidateAll();
  if (::GetFocus() == window_.Get()) {
    OnKillFocus();
    OnSetFocus();
  }
}

// ---- geometry

int TextViewControl::LineLength(int line) const {
  if (line < 0 || line >= model_.LineCount()) return 0;
  return static_cast<int>(model_.LineLength(line));
}

int TextViewControl::VisibleRows() const {
  return std::max(1, clientHeight_ / lineHeight_);
}
int TextViewControl::VisibleCols() const {
  return std::max(1, (clientWidth_ - kTextMargin) / charWidth_);
}
int TextViewControl::ColumnX(int col) const {
  return kTextMargin + (col - leftCol_) * charWidth_;
}
int TextViewControl::MaxTopLine() const {
  return std::max(0, model_.LineCount() - VisibleRows());
}
int TextViewControl::MaxLeftCol() const {
  const int longest = maxLengthUpTo_.empty() ? 0 : maxLengthUpTo_.back();
  return std::max(0, longest + 1 - VisibleCols());
}

TextViewControl::TextPos TextViewControl::Clamp(TextPos pos) const {
  const int count = model_.LineCount();
  if (count == 0) return {};
  pos.line = std::clamp(pos.line, 0, count - 1);
  pos.col = std::clamp(pos.col, 0, LineLength(pos.line));
  return pos;
}

TextViewControl::TextPos TextViewControl::ModelCaret() const {
  const CaretPos caret = model_.CaretXY();
  return Clamp({caret.y - 1, caret.x - 1});
}

TextViewControl::TextPos TextViewControl::PosFromPoint(POINT point) const {
  const int row = point.y >= 0 ? point.y / lineHeight_ : (point.y - lineHeight_ + 1) / lineHeight_;
  const int x = std::max(0, static_cast<int>(point.x) - kTextMargin);
  return Clamp({topLine_ + row, leftCol_ + (x + charWidth_ / 2) / charWidth_});
}

void TextViewControl::InvalidateRows(int firstLine) {
  if (!window_) return;
  const int row = std::max(0, firstLine - topLine_);
  if (row * lineHeight_ >= clientHeight_) return;
  RECT rect{0, row * lineHeight_, clientWidth_, clientHeight_};
  ::InvalidateRect(window_.Get(), &rect, FALSE);
}

void TextViewControl::InvalidateAll() {
  if (window_) ::InvalidateRect(window_.Get(), nullptr, FALSE);
}

void TextViewControl::CreateFont() {
  const FontInfo& info = model_.Font();
  HDC screen = ::GetDC(nullptr);
  LOGFONTW lf{};
  lf.lfHeight = -::MulDiv(info.size, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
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
  face.copy(lf.lfFaceName, std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
  font_.Reset(::CreateFontIndirectW(&lf));
  advances_.clear();
  {
    SelectedObject selected(screen, font_.Get());
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(screen, &metrics);
    SIZE size{};
    ::GetTextExtentPoint32W(screen, L"M", 1, &size);
    lineHeight_ = std::max(1L, metrics.tmHeight + metrics.tmExternalLeading);
    charWidth_ = std::max(1L, size.cx);
  }
  ::ReleaseDC(nullptr, screen);
}

void TextViewControl::UpdateScrollBars() {
  if (!window_ || updatingScrollBars_) return;
  updatingScrollBars_ = true;
  scrollSyncPosted_ = false;
  const int oldTop = topLine_;
  const int oldLeft = leftCol_;
  const SIZE oldClient{clientWidth_, clientHeight_};
  const TextPos caret = ModelCaret();
  const bool caretShown = caret.line >= topLine_ && caret.line < topLine_ + VisibleRows() &&
                          caret.col >= leftCol_ && caret.col < leftCol_ + VisibleCols();
  // Showing or hiding one bar changes the client area, which may in turn call for the other.
  for (int round = 0; round < 3; ++round) {
    RECT client{};
    ::GetClientRect(window_.Get(), &client);
    clientWidth_ = client.right;
    clientHeight_ = client.bottom;
    topLine_ = std::clamp(topLine_, 0, MaxTopLine());
    leftCol_ = std::clamp(leftCol_, 0, MaxLeftCol());
    const int longest = maxLengthUpTo_.empty() ? 0 : maxLengthUpTo_.back();
    ApplyScrollBar(SB_VERT, std::max(0, model_.LineCount() - 1), VisibleRows(), topLine_, appliedVertical_);
    ApplyScrollBar(SB_HORZ, longest, VisibleCols(), leftCol_, appliedHorizontal_);
    ::GetClientRect(window_.Get(), &client);
    if (client.right == clientWidth_ && client.bottom == clientHeight_) break;
  }
  updatingScrollBars_ = false;
  // A bar that appeared may cover the caret's row (the log's last line): keep it in sight.
  if ((clientWidth_ != oldClient.cx || clientHeight_ != oldClient.cy) && caretShown) ScrollToCaret();
  if (topLine_ != oldTop || leftCol_ != oldLeft) {
    InvalidateAll();
    PlaceSystemCaret();
  }
}

void TextViewControl::ApplyScrollBar(int bar, int max, int page, int pos, ScrollState& applied) {
  // Setting a scroll bar redraws it, which is slow (milliseconds under Wine): only changes go out.
  const ScrollState wanted{max, page, pos};
  if (wanted == applied) return;
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMax = max;
  info.nPage = static_cast<UINT>(page);
  info.nPos = pos;
  ::SetScrollInfo(window_.Get(), bar, &info, TRUE);
  applied = wanted;
}

void TextViewControl::RequestScrollBarSync() {
  // One update of the bars for everything a tick changes (lines, then caret and scroll position).
  if (scrollSyncPosted_ || !window_) return;
  scrollSyncPosted_ = true;
  ::PostMessageW(window_.Get(), kSyncScrollBarsMessage, 0, 0);
}

void TextViewControl::SetTopLine(int line) {
  line = std::clamp(line, 0, MaxTopLine());
  if (line == topLine_) return;
  const int rows = line - topLine_;
  if (std::abs(rows) < VisibleRows()) {
    // Rows still on screen move by a blit and only the uncovered ones are painted: following a
    // growing log costs one row a tick. Pending paint goes first, or it would land on moved rows.
    ::UpdateWindow(window_.Get());
    topLine_ = line;
    ::ScrollWindowEx(window_.Get(), 0, -rows * lineHeight_, nullptr, nullptr, nullptr, nullptr,
                     SW_INVALIDATE);
  } else {
    topLine_ = line;
    InvalidateAll();
  }
  RequestScrollBarSync();
  PlaceSystemCaret();
}

void TextViewControl::SetLeftCol(int col) {
  col = std::clamp(col, 0, MaxLeftCol());
  if (col == leftCol_) return;
  leftCol_ = col;
  InvalidateAll();
  RequestScrollBarSync();
  PlaceSystemCaret();
}

void TextViewControl::ScrollToCaret() {
  const TextPos caret = ModelCaret();
  const int rows = VisibleRows();
  if (caret.line < topLine_) {
    SetTopLine(caret.line);
  } else if (caret.line >= topLine_ + rows) {
    SetTopLine(caret.line - rows + 1);
  }
  const int cols = VisibleCols();
  if (caret.col < leftCol_) {
    SetLeftCol(caret.col);
  } else if (caret.col >= leftCol_ + cols) {
    SetLeftCol(caret.col - cols + 1);
  }
}

void TextViewControl::PlaceSystemCaret() {
  if (!window_ || ::GetFocus() != window_.Get()) return;
  const TextPos caret = ModelCaret();
  ::SetCaretPos(ColumnX(caret.col), (caret.line - topLine_) * lineHeight_);
}

// ---- painting

void TextViewControl::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(window_.Get(), &ps);
  const int width = std::max(1, clientWidth_);
  const int height = std::max(1, clientHeight_);
  if (!backDc_ || backSize_.cx < width || backSize_.cy < height) {
    backBitmap_.Reset();
    backDc_.Reset(::CreateCompatibleDC(dc));
    backBitmap_.Reset(::CreateCompatibleBitmap(dc, width, height));
    backSize_ = {width, height};
  }
  HDC back = backDc_.Get();
  {
    SelectedObject bitmap(back, backBitmap_.Get());
    SelectedObject font(back, font_.Get());
    const RECT& area = ps.rcPaint;
    ::SetBkColor(back, ::GetSysColor(COLOR_WINDOW));
    ::ExtTextOutW(back, 0, 0, ETO_OPAQUE, &area, nullptr, 0, nullptr);

    const int firstRow = std::max(0L, area.top / lineHeight_);
    const int lastRow = std::max(0L, (area.bottom - 1) / lineHeight_);
    const int count = model_.LineCount();
    for (int row = firstRow; row <= lastRow && topLine_ + row < count; ++row) {
      DrawLine(back, topLine_ + row, row * lineHeight_, width);
    }

    const int edge = model_.RightEdge();
    if (edge > 0) {
      const int x = ColumnX(edge);
      if (x >= area.left && x < area.right) {
        UniquePen pen(::CreatePen(PS_SOLID, 1, ToColorRef(model_.RightEdgeColor())));
        SelectedObject selectedPen(back, pen.Get());
        ::MoveToEx(back, x, area.top, nullptr);
        ::LineTo(back, x, area.bottom);
      }
    }
    ::BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, back, area.left,
             area.top, SRCCOPY);
  }
  ::EndPaint(window_.Get(), &ps);
}

void TextViewControl::DrawLine(HDC dc, int line, int y, int width) {
  const std::u16string_view text = model_.Line(line);
  const int length = static_cast<int>(text.size());
  const int firstCol = std::min(leftCol_, length);
  const int lastCol = std::min(length, leftCol_ + width / charWidth_ + 1);

  TextPos from = std::min(anchor_, ModelCaret());
  TextPos to = std::max(anchor_, ModelCaret());
  int selStart = 0;
  int selEnd = 0;  // columns [selStart, selEnd) are selected; length + 1 marks the line break
  if (from != to && line >= from.line && line <= to.line) {
    selStart = line == from.line ? from.col : 0;
    selEnd = line == to.line ? to.col : length + 1;
  }

  if (static_cast<int>(advances_.size()) < lastCol - firstCol) {
    advances_.assign(static_cast<std::size_t>(lastCol - firstCol), charWidth_);
  }
  const COLORREF textColor = ToColorRef(model_.Font().color);
  auto draw = [&](int begin, int end, bool selected) {
    begin = std::max(begin, firstCol);
    end = std::min(end, lastCol);
    if (begin >= end) return;
    const int x = ColumnX(begin);
    RECT cell{x, y, x + (end - begin) * charWidth_, y + lineHeight_};
    ::SetTextColor(dc, selected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : textColor);
    ::SetBkColor(dc, selected ? ::GetSysColor(COLOR_HIGHLIGHT) : ::GetSysColor(COLOR_WINDOW));
    ::ExtTextOutW(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &cell, Wide(text.substr(begin)).data(),
                  static_cast<UINT>(end - begin), advances_.data());
  };
  if (selStart < selEnd) {
    draw(firstCol, selStart, false);
    draw(selStart, std::min(selEnd, length), true);
    draw(selEnd, lastCol, false);
    if (selEnd > length && length >= leftCol_) {
      // The selected line break shows as one highlighted cell after the text.
      const int x = ColumnX(length);
      RECT cell{x, y, x + charWidth_, y + lineHeight_};
      ::SetBkColor(dc, ::GetSysColor(COLOR_HIGHLIGHT));
      ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &cell, nullptr, 0, nullptr);
    }
  } else {
    draw(firstCol, lastCol, false);
  }
}

// ---- scrolling

void TextViewControl::OnSize() {
  UpdateScrollBars();
  InvalidateAll();
  PlaceSystemCaret();
}

void TextViewControl::OnVScroll(int code) {
  const int rows = VisibleRows();
  switch (code) {
    case SB_LINEUP:
      SetTopLine(topLine_ - 1);
      break;
    case SB_LINEDOWN:
      SetTopLine(topLine_ + 1);
      break;
    case SB_PAGEUP:
      SetTopLine(topLine_ - rows);
      break;
    case SB_PAGEDOWN:
      SetTopLine(topLine_ + rows);
      break;
    case SB_TOP:
      SetTopLine(0);
      break;
    case SB_BOTTOM:
      SetTopLine(MaxTopLine());
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The message's own position is 16 bits; the 32-bit one comes from GetScrollInfo.
      SCROLLINFO info{};
      info.cbSize = sizeof(info);
      info.fMask = SIF_TRACKPOS;
      ::GetScrollInfo(window_.Get(), SB_VERT, &info);
      SetTopLine(info.nTrackPos);
      if (code == SB_THUMBTRACK) {
        ShowThumbTip(topLine_ + 1);
      } else {
        HideThumbTip();
      }
      break;
    }
    case SB_ENDSCROLL:
      HideThumbTip();
      break;
    default:
      break;
  }
}

void TextViewControl::OnHScroll(int code) {
  const int cols = VisibleCols();
  switch (code) {
    case SB_LINELEFT:
      SetLeftCol(leftCol_ - 1);
      break;
    case SB_LINERIGHT:
      SetLeftCol(leftCol_ + 1);
      break;
    case SB_PAGELEFT:
      SetLeftCol(leftCol_ - cols);
      break;
    case SB_PAGERIGHT:
      SetLeftCol(leftCol_ + cols);
      break;
    case SB_LEFT:
      SetLeftCol(0);
      break;
    case SB_RIGHT:
      SetLeftCol(MaxLeftCol());
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO info{};
      info.cbSize = sizeof(info);
      info.fMask = SIF_TRACKPOS;
      ::GetScrollInfo(window_.Get(), SB_HORZ, &info);
      SetLeftCol(info.nTrackPos);
      break;
    }
    default:
      break;
  }
}

void TextViewControl::OnMouseWheel(int delta) {
  UINT linesPerNotch = 3;
  ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &linesPerNotch, 0);
  wheelRemainder_ += delta;
  const int notches = wheelRemainder_ / WHEEL_DELTA;
  wheelRemainder_ -= notches * WHEEL_DELTA;
  if (notches == 0) return;
  if (linesPerNotch == WHEEL_PAGESCROLL) {
    SetTopLine(topLine_ - notches * VisibleRows());
  } else {
    SetTopLine(topLine_ - notches * static_cast<int>(linesPerNotch));
  }
}

void TextViewControl::ShowThumbTip(int line) {
  if (!thumbTip_) {
    thumbTip_.Reset(::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                      WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0, window_.Get(),
                                      nullptr, nullptr, nullptr));
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_IDISHWND;
    tool.hwnd = window_.Get();
    tool.uId = reinterpret_cast<UINT_PTR>(window_.Get());
    tool.lpszText = const_cast<wchar_t*>(L"");
    ::SendMessageW(thumbTip_.Get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  tipText_ = L"Строка " + std::to_wstring(line);
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = window_.Get();
  tool.uId = reinterpret_cast<UINT_PTR>(window_.Get());
  tool.lpszText = tipText_.data();
  ::SendMessageW(thumbTip_.Get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  POINT cursor{};
  ::GetCursorPos(&cursor);
  RECT tip{};
  ::GetWindowRect(thumbTip_.Get(), &tip);
  const int x = cursor.x - (tip.right - tip.left) - 8;
  ::SendMessageW(thumbTip_.Get(), TTM_TRACKPOSITION, 0, MAKELPARAM(std::max(0, x), cursor.y));
  ::SendMessageW(thumbTip_.Get(), TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void TextViewControl::HideThumbTip() {
  if (!thumbTip_) return;
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = window_.Get();
  tool.uId = reinterpret_cast<UINT_PTR>(window_.Get());
  ::SendMessageW(thumbTip_.Get(), TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

// ---- caret and selection

void TextViewControl::MoveCaret(TextPos pos, bool extend) {
  pos = Clamp(pos);
  const TextPos oldCaret = ModelCaret();
  const bool hadSelection = anchor_ != oldCaret;
  if (!extend) anchor_ = pos;
  movingCaret_ = true;
  model_.SetCaretXY({pos.col + 1, pos.line + 1});
  movingCaret_ = false;
  ScrollToCaret();
  PlaceSystemCaret();
  if (hadSelection || extend) {
    // Only the rows between the old and the new ends change their highlight, but a selection can
    // span many rows; the visible ones are cheap to repaint.
    InvalidateAll();
  }
}

void TextViewControl::SelectAll() {
  const int count = model_.LineCount();
  if (count == 0) return;
  anchor_ = {0, 0};
  movingCaret_ = true;
  model_.SetCaretXY({LineLength(count - 1) + 1, count});
  movingCaret_ = false;
  ScrollToCaret();
  PlaceSystemCaret();
  InvalidateAll();
}

std::u16string TextViewControl::SelectedText() const {
  const TextPos from = std::min(anchor_, ModelCaret());
  const TextPos to = std::max(anchor_, ModelCaret());
  std::u16string text;
  if (from == to) return text;
  for (int line = from.line; line <= to.line; ++line) {
    const std::u16string_view content = model_.Line(line);
    const std::size_t begin = line == from.line ? static_cast<std::size_t>(from.col) : 0;
    const std::size_t end = line == to.line ? static_cast<std::size_t>(to.col) : content.size();
    text.append(content.substr(begin, end - begin));
    if (line != to.line) text.append(u"\r\n");
  }
  return text;
}

void TextViewControl::CopySelection() {
  const std::u16string text = SelectedText();
  if (text.empty()) return;
  ClipboardSession clipboard(window_.Get());
  if (!clipboard.IsOpen()) return;
  ::EmptyClipboard();
  const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) return;
  if (void* target = ::GlobalLock(memory)) {
    std::copy_n(text.c_str(), text.size() + 1, static_cast<char16_t*>(target));
    ::GlobalUnlock(memory);
    // On success the clipboard owns the memory.
    if (::SetClipboardData(CF_UNICODETEXT, memory) != nullptr) return;
  }
  ::GlobalFree(memory);
}

// ---- mouse

void TextViewControl::OnLButtonDown(POINT point, bool shift) {
  ::SetFocus(window_.Get());
  ::SetCapture(window_.Get());
  dragging_ = true;
  MoveCaret(PosFromPoint(point), shift);
}

void TextViewControl::OnLButtonDblClk(POINT point) {
  const TextPos pos = PosFromPoint(point);
  if (model_.LineCount() == 0) return;
  const std::u16string_view text = model_.Line(pos.line);
  int begin = pos.col;
  int end = pos.col;
  const int length = static_cast<int>(text.size());
  if (length == 0) return;
  // The word is the run of characters of the clicked character's kind.
  const int probe = std::min(pos.col, length - 1);
  const bool word = IsWordChar(text[static_cast<std::size_t>(probe)]);
  begin = probe;
  end = probe + 1;
  while (begin > 0 && IsWordChar(text[static_cast<std::size_t>(begin - 1)]) == word) --begin;
  while (end < length && IsWordChar(text[static_cast<std::size_t>(end)]) == word) ++end;
  MoveCaret({pos.line, begin}, false);
  MoveCaret({pos.line, end}, true);
}

void TextViewControl::OnMouseMove(POINT point) {
  if (!dragging_) return;
  MoveCaret(PosFromPoint(point), true);
  const bool outside = point.y < 0 || point.y >= clientHeight_ || point.x < 0 || point.x >= clientWidth_;
  if (outside) {
    ::SetTimer(window_.Get(), kDragTimer, kDragTimerInterval, nullptr);
  } else {
    ::KillTimer(window_.Get(), kDragTimer);
  }
}

void TextViewControl::OnDragTimer() {
  if (!dragging_) {
    ::KillTimer(window_.Get(), kDragTimer);
    return;
  }
  POINT cursor{};
  ::GetCursorPos(&cursor);
  ::ScreenToClient(window_.Get(), &cursor);
  MoveCaret(PosFromPoint(cursor), true);
}

void TextViewControl::OnLButtonUp() {
  if (!dragging_) return;
  dragging_ = false;
  ::KillTimer(window_.Get(), kDragTimer);
  if (::GetCapture() == window_.Get()) ::ReleaseCapture();
}

// ---- keyboard

bool TextViewControl::OnKeyDown(WPARAM key) {
  const bool control = ::GetKeyState(VK_CONTROL) < 0;
  const bool shift = ::GetKeyState(VK_SHIFT) < 0;
  TextPos caret = ModelCaret();
  const int count = model_.LineCount();
  const int lastLine = std::max(0, count - 1);
  const int rows = VisibleRows();
  switch (key) {
    case 'A':
      if (!control) return false;
      SelectAll();
      return true;
    case 'C':
    case VK_INSERT:
      if (!control) return false;
      CopySelection();
      return true;
    case VK_LEFT:
      if (caret.col > 0) {
        --caret.col;
      } else if (caret.line > 0) {
        --caret.line;
        caret.col = LineLength(caret.line);
      }
      break;
    case VK_RIGHT:
      if (caret.col < LineLength(caret.line)) {
        ++caret.col;
      } else if (caret.line < lastLine) {
        ++caret.line;
        caret.col = 0;
      }
      break;
    case VK_UP:
      if (control) {
        SetTopLine(topLine_ - 1);
        return true;
      }
      --caret.line;
      break;
    case VK_DOWN:
      if (control) {
        SetTopLine(topLine_ + 1);
        return true;
      }
      ++caret.line;
      break;
    case VK_HOME:
      caret = control ? TextPos{0, 0} : TextPos{caret.line, 0};
      break;
    case VK_END:
      caret = control ? TextPos{lastLine, LineLength(lastLine)} : TextPos{caret.line, LineLength(caret.line)};
      break;
    case VK_PRIOR:
      SetTopLine(topLine_ - rows);
      caret.line -= rows;
      break;
    case VK_NEXT:
      SetTopLine(topLine_ + rows);
      caret.line += rows;
      break;
    default:
      return false;
  }
  MoveCaret(caret, shift);
  return true;
}

void TextViewControl::OnSetFocus() {
  ::CreateCaret(window_.Get(), nullptr, 2, lineHeight_);
  PlaceSystemCaret();
  ::ShowCaret(window_.Get());
}

void TextViewControl::OnKillFocus() {
  ::DestroyCaret();
}

LRESULT TextViewControl::OnGetText(WPARAM capacity, wchar_t* buffer) const {
  if (buffer == nullptr || capacity == 0) return 0;
  const std::u16string text = model_.Text();
  const std::size_t count = std::min<std::size_t>(text.size(), capacity - 1);
  std::copy_n(Wide(text).data(), count, buffer);
  buffer[count] = L'\0';
  return static_cast<LRESULT>(count);
}

}  // namespace lorvane::win32
