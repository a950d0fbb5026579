// The read-only text view window: paints a TextView model and lets the user select, copy and scroll.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "TextView.h"
#include "UniqueHandle.h"
#include "WindowProcThunk.h"

namespace lorvane::win32 {

// Paints only the visible lines and, on a change notice, repaints only the rows that changed, so a
// view of a million lines costs no more per update than an empty one. The model stays the owner of
// the text and of the caret; the control keeps the selection's anchor and the scroll position.
class TextViewControl final : public TextViewObserver {
 public:
  static constexpr const wchar_t* kClassName = L"LorvaneTextView";
  static void RegisterWindowClass(HINSTANCE instance);

  TextViewControl(HWND parent, int id, TextView& model);
  ~TextViewControl() override;
  TextViewControl(const TextViewControl&) = delete;
  TextViewControl& operator=(const TextViewControl&) = delete;

  HWND Handle() const { return window_.Get(); }
  int TopLine() const { return topLine_; }  // 0-based

  void LinesChanged(int firstLine) override;
  void CaretMoved() override;
  void AppearanceChanged() override;

 private:
  struct TextPos {
    int line = 0;  // 0-based
    int col = 0;   // 0-based, up to the line's length
    auto operator<=>(const TextPos&) const = default;
  };

  template <class Owner>
  friend LRESULT CALLBACK WindowProcThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  void OnPaint();
  void OnSize();
  void OnVScroll(int code);
  void OnHScroll(int code);
  void OnMouseWheel(int delta);
  void OnLButtonDown(POINT point, bool shift);
  void OnLButtonDblClk(POINT point);
  void OnMouseMove(POINT point);
  void OnLButtonUp();
  void OnDragTimer();
  bool OnKeyDown(WPARAM key);
  void OnSetFocus();
  void OnKillFocus();
  LRESULT OnGetText(WPARAM capacity, wchar_t* buffer) const;

  void CreateFont();
  struct ScrollState {
    int max = -1;
    int page = -1;
    int pos = -1;
    bool operator==(const ScrollState&) const = default;
  };
  void UpdateScrollBars();
  void ApplyScrollBar(int bar, int max, int page, int pos, ScrollState& applied);
  void RequestScrollBarSync();
  void SetTopLine(int line);
  void SetLeftCol(int col);
  void ScrollToCaret();
  void PlaceSystemCaret();
  void ShowThumbTip(int line);
  void HideThumbTip();

  // Moves the model's caret; without `extend` the selection collapses onto it.
  void MoveCaret(TextPos pos, bool extend);
  void SelectAll();
  void CopySelection();
  std::u16string SelectedText() const;

  TextPos ModelCaret() const;
  TextPos Clamp(TextPos pos) const;
  TextPos PosFromPoint(POINT point) const;
  int LineLength(int line) const;
  int VisibleRows() const;
  int VisibleCols() const;
  int ColumnX(int col) const;  // left edge of a column in client pixels
  int MaxTopLine() const;
  int MaxLeftCol() const;
  void InvalidateRows(int firstLine);
  void InvalidateAll();
  void DrawLine(HDC dc, int line, int y, int width);

  TextView& model_;
  UniqueWindow window_;
  UniqueWindow thumbTip_;
  UniqueFont font_;
  int lineHeight_ = 16;
  int charWidth_ = 8;
  int clientWidth_ = 0;
  int clientHeight_ = 0;

  int topLine_ = 0;
  int leftCol_ = 0;
  TextPos anchor_;
  bool movingCaret_ = false;
  bool dragging_ = false;
  bool updatingScrollBars_ = false;
  bool scrollSyncPosted_ = false;
  ScrollState appliedVertical_;
  ScrollState appliedHorizontal_;
  int wheelRemainder_ = 0;

  // maxLengthUpTo_[i]: the longest length among lines 0..i, kept so that a change to the tail
  // updates the horizontal range without rescanning the whole text.
  std::vector<int> maxLengthUpTo_;

  UniqueMemoryDc backDc_;
  UniqueBitmap backBitmap_;
  SIZE backSize_{0, 0};
  std::vector<int> advances_;
  std::wstring tipText_;
};

}  // namespace lorvane::win32
