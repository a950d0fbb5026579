// The read-only text view window.
#include "TextViewControl.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <new>
#include <utility>

#include "ClipboardSession.h"
#include "GlobalText.h"
#include "PaintScope.h"
#include "WideText.h"

namespace lorvane::win32 {

namespace {

// Blank pixels before the first column, so the caret and the first letter do not touch the edge.
constexpr int kTextMargin = 2;

// The scroll bar codes that step; the two bars share their values (SB_LINEUP is SB_LINELEFT).
constexpr std::pair<int, ScrollCommand> kScrollCommands[] = {
    {SB_LINEUP, ScrollCommand::LineBack}, {SB_LINEDOWN, ScrollCommand::LineForward},
    {SB_PAGEUP, ScrollCommand::PageBack}, {SB_PAGEDOWN, ScrollCommand::PageForward},
    {SB_TOP, ScrollCommand::Start},       {SB_BOTTOM, ScrollCommand::End},
};

// The keys that move the caret, alone or with Ctrl (Ctrl+Up and Ctrl+Down scroll the view instead).
constexpr struct {
  WPARAM key;
  CaretMove plain;
  CaretMove withControl;
} kCaretKeys[] = {
    {VK_LEFT, CaretMove::Left, CaretMove::Left},
    {VK_RIGHT, CaretMove::Right, CaretMove::Right},
    {VK_UP, CaretMove::Up, CaretMove::Up},
    {VK_DOWN, CaretMove::Down, CaretMove::Down},
    {VK_HOME, CaretMove::LineStart, CaretMove::TextStart},
    {VK_END, CaretMove::LineEnd, CaretMove::TextEnd},
    {VK_PRIOR, CaretMove::PageUp, CaretMove::PageUp},
    {VK_NEXT, CaretMove::PageDown, CaretMove::PageDown},
};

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

TextViewControl::TextViewControl(HWND parent, int id, TextView& model)
    : model_(model), cursor_(model), font_(model.Font()) {
  auto instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  // WS_VSCROLL/WS_HSCROLL are left out: the bars appear through SetScrollInfo once there is
  // something to scroll.
  ::CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN, 0, 0, 0, 0,
                    parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
  model_.SetObserver(this);
  LinesChanged(0);
  CaretMoved();
  ApplyPending();
}

TextViewControl::~TextViewControl() {
  model_.SetObserver(nullptr);
  thumbTip_.Destroy();
  window_.Reset();
}

LRESULT TextViewControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = Dispatch(message, wParam, lParam);
  ApplyPending();
  return result;
}

LRESULT TextViewControl::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painting covers every pixel from the back buffer
    case WM_SIZE:
      OnSize();
      return 0;
    case WM_VSCROLL:
      OnScroll(Axis::Vertical, LOWORD(wParam));
      return 0;
    case WM_HSCROLL:
      OnScroll(Axis::Horizontal, LOWORD(wParam));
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
      drag_.End();
      return 0;
    case WM_TIMER:
      if (wParam == MouseDrag::kTimerId) OnDragTimer();
      if (wParam == BlinkingCaret::kTimerId) caret_.OnTimer();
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
      return origin_.topLine;
    case WM_SYSCOLORCHANGE:
      painter_.ColorsChanged();
      InvalidateAll();
      return 0;
    case WM_NCLBUTTONDOWN:
      // The user takes hold of a bar: it must know the true range before its thumb is dragged.
      verticalBar_.Flush(window_.Get());
      horizontalBar_.Flush(window_.Get());
      break;
    case EM_GETLINECOUNT:
      return std::max(1, model_.LineCount());
    case WM_DESTROY:
      thumbTip_.Destroy();
      break;
    default:
      break;
  }
  return ::DefWindowProcW(window_.Get(), message, wParam, lParam);
}

// ---- model notices

void TextViewControl::LinesChanged(int firstLine) {
  const int firstRead = longestLine_.Update(model_, firstLine);
  anchor_ = cursor_.Clamp(anchor_);
  InvalidateRows(firstRead);
  // Both clamp to the new range, which is smaller if the text got shorter.
  SetTopLine(origin_.topLine);
  SetLeftCol(origin_.leftCol);
  RequestScrollBarSync();
  RequestCaretPlacement();
}

void TextViewControl::CaretMoved() {
  const TextPos caret = ModelCaret();
  if (!movingCaret_) {
    // The program moved the caret: a selection there was vanishes, and only then do the rows
    // need drawing again.
    if (anchor_ != caretSeen_) InvalidateAll();
    anchor_ = caret;
  }
  caretSeen_ = caret;
  ScrollToCaret();
  RequestCaretPlacement();
}

void TextViewControl::ChangesEnded() {
  ApplyPending();
}

void TextViewControl::ApplyPending() {
  // Once for everything a message or a batch of the model's notices changed: each of these is a
  // round trip to the window system (to Wine's server), and a tick changes lines, the caret and the
  // scroll position together.
  if (!window_) return;
  if (pending_.scrollBars) UpdateScrollBars();
  if (pending_.wholeView) {
    ::InvalidateRect(window_.Get(), nullptr, FALSE);
  } else if (pending_.fromRow) {
    RECT rect{0, *pending_.fromRow * font_.LineHeight(), clientWidth_, clientHeight_};
    ::InvalidateRect(window_.Get(), &rect, FALSE);
  }
  pending_.wholeView = false;
  pending_.fromRow.reset();
  if (pending_.caret) {
    pending_.caret = false;
    PlaceCaret();
  }
}

void TextViewControl::AppearanceChanged() {
  font_ = CellFont(model_.Font());
  UpdateScrollBars();
  InvalidateAll();
  if (caret_.Focused()) {
    OnKillFocus();
    OnSetFocus();
  }
}

// ---- geometry

CellSize TextViewControl::Cell() const {
  return {font_.LineHeight(), font_.CharWidth(), kTextMargin};
}
int TextViewControl::VisibleRows() const {
  return std::max(1, clientHeight_ / font_.LineHeight());
}
int TextViewControl::VisibleCols() const {
  return std::max(1, (clientWidth_ - kTextMargin) / font_.CharWidth());
}
int TextViewControl::MaxTopLine() const {
  return cursor_.MaxTopLine(VisibleRows());
}
int TextViewControl::MaxLeftCol() const {
  return TextCursor::MaxLeftCol(longestLine_.Length(), VisibleCols());
}

TextPos TextViewControl::ModelCaret() const {
  const CaretPos caret = model_.CaretXY();
  return cursor_.Clamp({caret.y - 1, caret.x - 1});
}

TextPos TextViewControl::PosFromPoint(POINT point) const {
  return cursor_.PosFromPoint(point.x, point.y, origin_, Cell());
}

void TextViewControl::InvalidateRows(int firstLine) {
  painter_.LinesChanged(firstLine);
  const int row = std::max(0, firstLine - origin_.topLine);
  if (row * font_.LineHeight() >= clientHeight_) return;  // out of sight
  pending_.fromRow = std::min(row, pending_.fromRow.value_or(row));
}

void TextViewControl::InvalidateAll() {
  painter_.AllChanged();
  pending_.wholeView = true;
}

// ---- scrolling

void TextViewControl::UpdateScrollBars() {
  if (!window_ || updatingScrollBars_) return;
  updatingScrollBars_ = true;
  pending_.scrollBars = false;
  const ViewOrigin oldOrigin = origin_;
  const SIZE oldClient{clientWidth_, clientHeight_};
  const bool caretShown = TextCursor::Showing(origin_, Extent(), ModelCaret()) == origin_;
  // Showing or hiding one bar changes the client area, which may in turn call for the other.
  for (int round = 0; round < 3; ++round) {
    RECT client{};
    ::GetClientRect(window_.Get(), &client);
    clientWidth_ = client.right;
    clientHeight_ = client.bottom;
    origin_.topLine = std::clamp(origin_.topLine, 0, MaxTopLine());
    origin_.leftCol = std::clamp(origin_.leftCol, 0, MaxLeftCol());
    verticalBar_.Set(window_.Get(), std::max(0, model_.LineCount() - 1), VisibleRows(), origin_.topLine,
                     clientHeight_);
    horizontalBar_.Set(window_.Get(), longestLine_.Length(), VisibleCols(), origin_.leftCol, clientWidth_);
    ::GetClientRect(window_.Get(), &client);
    if (client.right == clientWidth_ && client.bottom == clientHeight_) break;
  }
  updatingScrollBars_ = false;
  // A bar that appeared may cover the caret's row (the log's last line): keep it in sight.
  if ((clientWidth_ != oldClient.cx || clientHeight_ != oldClient.cy) && caretShown) ScrollToCaret();
  if (origin_ != oldOrigin) {
    InvalidateAll();
    RequestCaretPlacement();
  }
}

void TextViewControl::RequestScrollBarSync() {
  pending_.scrollBars = true;
}

void TextViewControl::OnSize() {
  UpdateScrollBars();
  InvalidateAll();
  RequestCaretPlacement();
}

void TextViewControl::OnScroll(Axis axis, int code) {
  const auto step = std::find_if(std::begin(kScrollCommands), std::end(kScrollCommands),
                                 [code](const auto& entry) { return entry.first == code; });
  if (step != std::end(kScrollCommands)) {
    ScrollBy(axis, step->second);
  } else if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) {
    if (axis == Axis::Vertical) {
      SetTopLine(verticalBar_.TrackPosition(window_.Get()));
    } else {
      SetLeftCol(horizontalBar_.TrackPosition(window_.Get()));
    }
  }
  if (axis != Axis::Vertical) return;
  if (code == SB_THUMBTRACK) {
    thumbTip_.Show(window_.Get(), origin_.topLine + 1);
  } else if (code == SB_THUMBPOSITION || code == SB_ENDSCROLL) {
    thumbTip_.Hide();
  }
}

void TextViewControl::ScrollBy(Axis axis, ScrollCommand command) {
  if (axis == Axis::Vertical) {
    SetTopLine(TextCursor::ScrollTarget(origin_.topLine, command, VisibleRows(), MaxTopLine()));
  } else {
    SetLeftCol(TextCursor::ScrollTarget(origin_.leftCol, command, VisibleCols(), MaxLeftCol()));
  }
}

void TextViewControl::OnMouseWheel(int delta) {
  UINT linesPerNotch = 3;
  ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &linesPerNotch, 0);
  wheelRemainder_ += delta;
  const int notches = wheelRemainder_ / WHEEL_DELTA;
  wheelRemainder_ -= notches * WHEEL_DELTA;
  if (notches == 0) return;
  const int lines = linesPerNotch == WHEEL_PAGESCROLL ? VisibleRows() : static_cast<int>(linesPerNotch);
  SetTopLine(origin_.topLine - notches * lines);
}

void TextViewControl::SetTopLine(int line) {
  line = std::clamp(line, 0, MaxTopLine());
  if (line == origin_.topLine) return;
  // The painter moves the rows still in sight inside its buffer and draws the new ones; the
  // window takes the whole view in one blit.
  origin_.topLine = line;
  pending_.wholeView = true;
  RequestScrollBarSync();
  RequestCaretPlacement();
}

void TextViewControl::SetLeftCol(int col) {
  col = std::clamp(col, 0, MaxLeftCol());
  if (col == origin_.leftCol) return;
  origin_.leftCol = col;
  InvalidateAll();
  RequestScrollBarSync();
  RequestCaretPlacement();
}

void TextViewControl::ScrollToCaret() {
  const ViewOrigin shown = TextCursor::Showing(origin_, Extent(), ModelCaret());
  SetTopLine(shown.topLine);
  SetLeftCol(shown.leftCol);
}

void TextViewControl::RequestCaretPlacement() {
  pending_.caret = true;
}

void TextViewControl::PlaceCaret() {
  const TextPos caret = ModelCaret();
  caret_.MoveTo(
      {Cell().ColumnX(caret.col, origin_.leftCol), (caret.line - origin_.topLine) * font_.LineHeight()},
      font_.LineHeight());
}

// ---- painting

void TextViewControl::OnPaint() {
  PaintScope paint(window_.Get());
  const TextViewPainter::Scene scene{
      model_, cursor_, font_.Get(), Cell(), origin_, {clientWidth_, clientHeight_}, anchor_, ModelCaret()};
  try {
    painter_.Paint(paint.Dc(), paint.Area(), scene);
  } catch (const std::bad_alloc&) {
    // A line could not be widened for drawing: the area keeps its old pixels until the next change.
  }
  caret_.Draw(paint.Dc(), paint.Area());
}

// ---- caret and selection

void TextViewControl::MoveCaret(TextPos pos, bool extend) {
  pos = cursor_.Clamp(pos);
  const bool hadSelection = anchor_ != ModelCaret();
  if (!extend) anchor_ = pos;
  movingCaret_ = true;
  model_.SetCaretXY({pos.col + 1, pos.line + 1});
  movingCaret_ = false;
  ScrollToCaret();
  RequestCaretPlacement();
  if (hadSelection || extend) {
    // Only the rows between the old and the new ends change their highlight, but a selection can
    // span many rows; the visible ones are cheap to repaint.
    InvalidateAll();
  }
}

void TextViewControl::SelectAll() {
  anchor_ = {};
  MoveCaret(cursor_.End(), true);
}

void TextViewControl::CopySelection() {
  try {
    const std::u16string text = cursor_.Selected(anchor_, ModelCaret());
    if (text.empty()) return;
    GlobalText memory(text);
    ClipboardSession clipboard(window_.Get());
    if (!memory || !clipboard.IsOpen()) return;
    ::EmptyClipboard();
    memory.SetAsClipboardText();
  } catch (const std::bad_alloc&) {
    // The selection is too large to copy: the clipboard keeps what it had.
  }
}

// ---- mouse

void TextViewControl::OnLButtonDown(POINT point, bool shift) {
  ::SetFocus(window_.Get());
  drag_.Begin(window_.Get());
  MoveCaret(PosFromPoint(point), shift);
}

void TextViewControl::OnLButtonDblClk(POINT point) {
  try {
    const auto [begin, end] = cursor_.WordAround(PosFromPoint(point));
    if (begin == end) return;
    MoveCaret(begin, false);
    MoveCaret(end, true);
  } catch (const std::bad_alloc&) {
    // The line could not be read: the caret stays where the first click put it.
  }
}

void TextViewControl::OnMouseMove(POINT point) {
  if (!drag_.Active()) return;
  MoveCaret(PosFromPoint(point), true);
  drag_.Follow(point, {clientWidth_, clientHeight_});
}

void TextViewControl::OnDragTimer() {
  if (drag_.Active()) MoveCaret(PosFromPoint(drag_.Pointer()), true);
}

// ---- keyboard

bool TextViewControl::OnKeyDown(WPARAM key) {
  const bool control = ::GetKeyState(VK_CONTROL) < 0;
  if (control && key == 'A') {
    SelectAll();
    return true;
  }
  if (control && (key == 'C' || key == VK_INSERT)) {
    CopySelection();
    return true;
  }
  if (control && (key == VK_UP || key == VK_DOWN)) {  // the view moves, the caret stays
    ScrollBy(Axis::Vertical, key == VK_UP ? ScrollCommand::LineBack : ScrollCommand::LineForward);
    return true;
  }
  const auto entry = std::find_if(std::begin(kCaretKeys), std::end(kCaretKeys),
                                  [key](const auto& caretKey) { return caretKey.key == key; });
  if (entry == std::end(kCaretKeys)) return false;
  const CaretMove move = control ? entry->withControl : entry->plain;
  // A page key moves the view by a page as well, so the caret keeps its row on screen.
  if (move == CaretMove::PageUp) ScrollBy(Axis::Vertical, ScrollCommand::PageBack);
  if (move == CaretMove::PageDown) ScrollBy(Axis::Vertical, ScrollCommand::PageForward);
  MoveCaret(cursor_.Moved(ModelCaret(), move, VisibleRows()), ::GetKeyState(VK_SHIFT) < 0);
  return true;
}

void TextViewControl::OnSetFocus() {
  PlaceCaret();
  caret_.FocusGained(window_.Get(), font_.LineHeight());
}

void TextViewControl::OnKillFocus() {
  caret_.FocusLost();
}

LRESULT TextViewControl::OnGetText(WPARAM capacity, wchar_t* buffer) const {
  if (buffer == nullptr || capacity == 0) return 0;
  try {
    const std::u16string text = model_.Text();
    const std::size_t count = std::min<std::size_t>(text.size(), capacity - 1);
    std::copy_n(Wide(text).data(), count, buffer);
    buffer[count] = L'\0';
    return static_cast<LRESULT>(count);
  } catch (const std::bad_alloc&) {
    buffer[0] = L'\0';  // too long to gather: an empty text, as for a failed copy
    return 0;
  }
}

}  // namespace lorvane::win32
