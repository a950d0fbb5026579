// The main window's controls: the tool bar, the two panels and their boxes, button and lists.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "EnumArray.h"
#include "ToolBar.h"
#include "UiIds.h"
#include "UniqueHandle.h"

namespace lorvane::win32 {

// Each control is addressed by its ControlId. The two tool buttons that trade places
// (ConnectButton, DisconnectButton) have no window of their own and are reached through the
// tool bar; every other control is a child window, destroyed with the main window.
class FormControls {
 public:
  static void RegisterWindowClasses(HINSTANCE instance);
  // The drop-down lists of the bottom panel.
  static bool IsList(ControlId id);

  FormControls() = default;
  FormControls(const FormControls&) = delete;
  FormControls& operator=(const FormControls&) = delete;

  // Creates every control in its initial state as the window's layout data gives it.
  void Create(HWND main, HINSTANCE instance);
  ToolBar& Tools() { return toolBar_; }
  // Moves the shown controls and the text view for the main window's client size.
  void LayOut(HWND main, HWND textView) const;
  // The control whose window this is, if it is one.
  std::optional<ControlId> ControlOf(HWND window) const;

  void SetVisible(ControlId id, bool visible);
  bool Visible(ControlId id) const { return shown_[id]; }
  void SetEnabled(ControlId id, bool enabled);
  bool Enabled(ControlId id) const { return enabled_[id]; }
  // A list's selection and the check box's state are read once when they change (the window
  // passes the notices on here) and kept: the receive loop asks for them on every tick, and
  // under Wine a themed control's answer costs several round trips to its server.
  void Refresh(ControlId id);
  void SetChecked(ControlId id, bool checked);
  bool Checked(ControlId id) const;
  void SetItems(ControlId id, const std::vector<std::u16string>& items);
  std::vector<std::u16string> Items(ControlId id) const;
  void SetItemIndex(ControlId id, int index);
  int ItemIndex(ControlId id) const;
  void SetText(ControlId id, std::u16string_view text);
  std::u16string Text(ControlId id) const;

 private:
  HWND Create(ControlId id, DWORD exStyle, const wchar_t* className, DWORD style, HWND parent,
              HINSTANCE instance);

  UniqueFont font_;
  ToolBar toolBar_;
  EnumArray<ControlId, HWND> windows_;
  EnumArray<ControlId, bool> shown_;
  EnumArray<ControlId, bool> enabled_;
  EnumArray<ControlId, bool> checked_;
  EnumArray<ControlId, int> itemIndex_;
};

}  // namespace lorvane::win32
