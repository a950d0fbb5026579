// The main window "TLorvane": its controls, menus and tool bar, rendering the presenter's state.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "CodePages.h"
#include "CommApi.h"
#include "ErrorBoundary.h"
#include "MonitorView.h"
#include "PortSource.h"
#include "TLorvane.h"
#include "TextViewControl.h"
#include "UniqueHandle.h"
#include "WindowProcThunk.h"

namespace lorvane::win32 {

// Thin by design: every event goes to the presenter (TLorvane) through the error boundary, and the
// presenter drives the controls back through the MonitorView operations.
class MainWindow final : public MonitorView {
 public:
  static void RegisterWindowClass(HINSTANCE instance);

  explicit MainWindow(HINSTANCE instance);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  HWND Handle() const { return window_.Get(); }
  void Show(int showCommand);
  // Offered every message the main loop takes from the queue; true when it was handled.
  bool PreTranslateMessage(const MSG& message);
  // The update handlers, run when the message queue has run empty.
  void OnIdle();

  // MonitorView
  void SetVisible(ControlId id, bool visible) override;
  bool Visible(ControlId id) const override;
  void SetEnabled(ControlId id, bool enabled) override;
  bool Enabled(ControlId id) const override;
  void SetChecked(ControlId id, bool checked) override;
  bool Checked(ControlId id) const override;
  void SetItems(ControlId id, const std::vector<std::u16string>& items) override;
  std::vector<std::u16string> Items(ControlId id) const override;
  void SetItemIndex(ControlId id, int index) override;
  int ItemIndex(ControlId id) const override;
  void SetText(ControlId id, std::u16string_view text) override;
  std::u16string Text(ControlId id) const override;
  void ActionChanged(ActionId id) override;
  void CreateTextView(TextView& model) override;
  void StartTimer(TimerId id, unsigned intervalMs) override;
  void StopTimer(TimerId id) override;
  void CloseWindow() override;

 private:
  template <class Owner>
  friend LRESULT CALLBACK WindowProcThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  void OnCreate();
  void OnDestroy();
  void OnSize();
  void OnCommand(int command, int code);
  void OnTimer(UINT_PTR timer);
  LRESULT OnNotify(const NMHDR& header);
  void OnGetMinMaxInfo(MINMAXINFO& info);
  void OnWindowPosChanging(WINDOWPOS& position);
  void OnInitMenuPopup();
  BOOL OnMeasureItem(MEASUREITEMSTRUCT& item);
  BOOL OnDrawItem(const DRAWITEMSTRUCT& item);
  void OnLink(LinkId id);

  void CreateControls();
  void CreateMenuBar();
  void CreateToolBar();
  void Layout();
  void ApplyAction(ActionId id);
  void SyncActions();
  void ShowControlWindow(ControlId id);
  bool IsToolButton(ControlId id) const;
  HWND Control(ControlId id) const { return controls_[static_cast<std::size_t>(id)]; }

  HINSTANCE instance_;
  UniqueWindow window_;
  ErrorBoundary errors_;
  UniqueFont uiFont_;
  UniqueIcon bigIcon_;
  UniqueIcon smallIcon_;
  UniqueImageList toolImages_;
  std::vector<UniqueIcon> menuIcons_;  // pictures of the menu items, by item data - 1
  HMENU menuBar_ = nullptr;            // destroyed with the window
  std::wstring hintText_;              // the tool bar hint being shown

  // Child windows are destroyed with the main window; these are plain references to them.
  std::array<HWND, kControlCount> controls_{};
  std::array<bool, kControlCount> visible_{};
  std::array<bool, kControlCount> enabled_{};
  std::array<ActionState, kActionCount> applied_{};

  std::unique_ptr<CommApi> comm_;
  std::unique_ptr<PortSource> ports_;
  std::unique_ptr<CodePages> codePages_;
  std::unique_ptr<TLorvane> presenter_;
  std::unique_ptr<TextViewControl> textView_;
  bool destroying_ = false;
};

}  // namespace lorvane::win32
