// The main window "TLorvane": its controls, menu bar and tool bar, rendering the presenter's state.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EnumArray.h"
#include "ErrorBoundary.h"
#include "FormControls.h"
#include "HookBinding.h"
#include "MenuBar.h"
#include "MonitorDialogs.h"
#include "MonitorView.h"
#include "SystemServices.h"
#include "TLorvane.h"
#include "TextViewControl.h"
#include "UniqueHandle.h"
#include "WindowProcThunk.h"

namespace lorvane::win32 {

// Thin by design: every event goes to the presenter (TLorvane) through the error boundary, and the
// presenter drives the controls back through the MonitorView operations. The window decides
// nothing of the program's behaviour.
class MainWindow final : public MonitorView, public MonitorDialogs {
 public:
  static void RegisterWindowClass(HINSTANCE instance);

  // `system` and `hook` are made before the window and outlive it.
  MainWindow(HINSTANCE instance, SystemServices& system, HookBinding& hook);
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
  void BlockingWait(unsigned ms) override;
  void OpenAddress(std::u16string_view address) override;

  // MonitorDialogs
  WindowBounds Bounds() const override;
  void SetBounds(const WindowBounds& bounds) override;
  bool Maximized() const override;
  void SetMaximized() override;
  void ShowError(std::u16string_view message) override;
  std::optional<std::u16string> AskSaveFileName(std::u16string_view initialName) override;
  std::optional<FontInfo> AskFont(const FontInfo& font) override;

 private:
  template <class Owner>
  friend LRESULT CALLBACK WindowProcThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  void OnCreate();
  void OnDestroy();
  void OnCommand(int command, int code);
  void OnTimer(UINT_PTR timer);
  LRESULT OnNotify(const NMHDR& header);
  void OnGetMinMaxInfo(MINMAXINFO& info);
  void OnWindowPosChanging(WINDOWPOS& position);
  void OnHookUploadMessage(WPARAM wParam, LPARAM lParam);

  void Layout();
  void ApplyAction(ActionId id);
  void SyncActions();
  // Runs an event handler of the presenter through the error boundary, then lets the menu and
  // the tool bar catch up with the actions it changed.
  template <typename Handler>
  void Forward(Handler&& handler);

  HINSTANCE instance_;
  SystemServices& system_;
  HookBinding& hook_;
  UniqueWindow window_;
  ErrorBoundary errors_;
  MenuBar menuBar_;
  FormControls controls_;
  // The actions' states as the menu and the tool bar show them.
  EnumArray<ActionId, ActionState> applied_;

  std::unique_ptr<TLorvane> presenter_;
  std::unique_ptr<TextViewControl> textView_;
  bool destroying_ = false;
  // The stored state asks for a maximised window before it is first shown.
  bool maximizeAtShow_ = false;
};

}  // namespace lorvane::win32
