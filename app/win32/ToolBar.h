// The main window's tool bar: a button for each of its actions, addressed by action.
#pragma once

#include <windows.h>

#include <string>

#include "TLorvane.h"
#include "UniqueHandle.h"

namespace lorvane::win32 {

class ToolBar {
 public:
  ToolBar() = default;
  ToolBar(const ToolBar&) = delete;
  ToolBar& operator=(const ToolBar&) = delete;

  // Creates the bar as a child of `parent` (destroyed with it) with the buttons of the tool bar's
  // data in their initial states.
  void Create(HWND parent, HINSTANCE instance, int id, bool visible);
  HWND Handle() const { return window_; }

  void ShowButton(ActionId id, bool shown);
  void EnableButton(ActionId id, bool enabled);
  // An action's button follows its enabled and checked state.
  void ApplyAction(ActionId id, const ActionState& state);

  // The tooltip asks for a button's hint: true when `header` was that request and is answered.
  bool OnHintRequest(const NMHDR& header);

 private:
  HWND window_ = nullptr;
  UniqueImageList images_;
  std::wstring hint_;  // the hint being shown: the tooltip reads it after the request returns
};

}  // namespace lorvane::win32
