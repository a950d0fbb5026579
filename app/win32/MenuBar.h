// The main window's menu bar: built from the menu's data, with pictures, following the actions' states.
#pragma once

#include <windows.h>

#include <vector>

#include "MainFormLayout.h"
#include "TLorvane.h"
#include "UniqueHandle.h"

namespace lorvane::win32 {

class MenuBar {
 public:
  MenuBar() = default;
  MenuBar(const MenuBar&) = delete;
  MenuBar& operator=(const MenuBar&) = delete;

  // Builds the menus and gives them to the window, which destroys them with itself.
  void Create(HWND window);
  // An action's menu item follows its enabled and checked state.
  void ApplyAction(ActionId id, const ActionState& state);

  // The pictures are drawn on request: WM_MEASUREITEM and WM_DRAWITEM for menu items.
  BOOL OnMeasureItem(MEASUREITEMSTRUCT& item) const;
  BOOL OnDrawItem(const DRAWITEMSTRUCT& item) const;

 private:
  void Fill(HMENU menu, const std::vector<MenuEntry>& entries);
  void AddPicture(HMENU menu, UINT item, bool byPosition, IconRole role);

  HMENU menu_ = nullptr;              // owned by the window once set
  std::vector<UniqueIcon> pictures_;  // by item data - 1
};

}  // namespace lorvane::win32
