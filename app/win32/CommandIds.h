// Command and child-window identifiers of the main window, shared with the end-to-end test driver.
#pragma once

#include "UiIds.h"

namespace lorvane::win32 {

// WM_COMMAND identifiers: one per action (menu item and tool button alike) and one per web link.
inline constexpr int kActionCommandBase = 1000;
inline constexpr int kLinkCommandBase = 2000;
// Child window identifiers of the controls, so GetDlgItem finds them.
inline constexpr int kControlIdBase = 3000;
inline constexpr int kTextViewId = 3100;

constexpr int ActionCommand(ActionId id) {
  return kActionCommandBase + static_cast<int>(id);
}
constexpr int LinkCommand(LinkId id) {
  return kLinkCommandBase + static_cast<int>(id);
}
constexpr int ControlCommand(ControlId id) {
  return kControlIdBase + static_cast<int>(id);
}

constexpr bool IsActionCommand(int command) {
  return command >= kActionCommandBase && command < kActionCommandBase + kActionCount;
}
constexpr bool IsLinkCommand(int command) {
  return command >= kLinkCommandBase && command < kLinkCommandBase + static_cast<int>(LinkId::Count);
}
constexpr bool IsControlCommand(int command) {
  return command >= kControlIdBase && command < kControlIdBase + kControlCount;
}

}  // namespace lorvane::win32
