// The read-only text view window: paints a TextView model and lets the user select, copy and scroll.
#pragma once

#include <windows.h>

#include <optional>

#include "BlinkingCaret.h"
#include "CellFont.h"
#include "LongestLine.h"
#include "MouseDrag.h"
#include "ScrollBar.h"
#include "TextCursor.h"
#include "TextView.h"
#include "TextViewPainter.h"
#include "ThumbTip.h"
#include "UniqueHandle.h"
#include "WindowProcThunk.h"

namespace lorvane::win32 {

// Paints only the visible lines and, on a change notice, repaints only the rows that changed, so a
// view of a million lines costs no more per update than an empty one. The model stays the owner of
// the text and of the caret; the control keeps the selection's anchor and the scroll position. Where
// keys and clicks lead is TextCursor's to say; the control turns messages into its questions.
class TextViewControl final : public TextViewObserver {
 public:
  static constexpr const wchar_t* kClassName = L"LorvaneTextView";
  static void RegisterWindowClass(HINSTANCE instance);

  TextViewControl(HWND parent, int id, TextView& model);
  ~TextViewControl() override;
  TextViewControl(const TextViewControl&) = delete;
  TextViewControl& operator=(const TextViewControl&) = delete;

  HWND Handle() const { return window_.Get(); }
  int TopLine() const { return origin_.topLine; }  // 0-based

  void LinesChanged(int firstLine) override;
  void CaretMoved() override;
  void AppearanceChanged() override;
  void ChangesEnded() override;

 private:
  enum class Axis { Vertical, Horizontal };

  template <class Owner>
  friend LRESULT CALLBACK WindowProcThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
  // Handlers that allocate (painting, copying, reading the text, double clicks) fall back on doing
  // nothing when memory runs out; anything else that escapes stops at the window procedure.
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

  void OnPaint();
  void OnSize();
  void OnScroll(Axis axis, int code);
  void OnMouseWheel(int delta);
  void OnLButtonDown(POINT point, bool shift);
  void OnLButtonDblClk(POINT point);
  void OnMouseMove(POINT point);
  void OnDragTimer();
  bool OnKeyDown(WPARAM key);
  void OnSetFocus();
  void OnKillFocus();
  LRESULT OnGetText(WPARAM capacity, wchar_t* buffer) const;

  void UpdateScrollBars();
  void RequestScrollBarSync();
  void ScrollBy(Axis axis, ScrollCommand command);
  void SetTopLine(int line);
  void SetLeftCol(int col);
  void ScrollToCaret();
  // The caret is placed, the window invalidated and the bars set once a message or a batch of
  // notices is done; these ask for it.
  void RequestCaretPlacement();
  void PlaceCaret();
  void ApplyPending();

  // Moves the model's caret; without `extend` the selection collapses onto it.
  void MoveCaret(TextPos pos, bool extend);
  void SelectAll();
  void CopySelection();

  TextPos ModelCaret() const;
  TextPos PosFromPoint(POINT point) const;
  int VisibleRows() const;
  int VisibleCols() const;
  ViewExtent Extent() const { return {VisibleRows(), VisibleCols()}; }
  CellSize Cell() const;
  int MaxTopLine() const;
  int MaxLeftCol() const;
  void InvalidateRows(int firstLine);
  void InvalidateAll();

  TextView& model_;
  TextCursor cursor_;
  UniqueWindow window_;
  ThumbTip thumbTip_;
  CellFont font_;
  TextViewPainter painter_;
  int clientWidth_ = 0;
  int clientHeight_ = 0;

  ViewOrigin origin_;
  TextPos anchor_;
  TextPos caretSeen_;  // the model's caret as last heard of
  bool movingCaret_ = false;
  MouseDrag drag_;
  bool updatingScrollBars_ = false;
  struct Pending {
    bool scrollBars = false;
    bool caret = false;
    bool wholeView = false;
    std::optional<int> fromRow;  // rows from this one down, when not the whole view
  } pending_;
  ScrollBar verticalBar_{SB_VERT};
  ScrollBar horizontalBar_{SB_HORZ};
  int wheelRemainder_ = 0;
  BlinkingCaret caret_;
  LongestLine longestLine_;
};

}  // namespace lorvane::win32
