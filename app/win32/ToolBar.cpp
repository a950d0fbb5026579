// The main window's tool bar.
#include "ToolBar.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "CommandIds.h"
#include "IconPainter.h"
#include "MainFormLayout.h"
#include "WideText.h"

namespace lorvane::win32 {

namespace {

// Builds the tool bar from ToolBarButtons: entries without an action become separators, the others
// buttons whose command comes from ActionCommand and whose pictures are drawn once per icon role.
// The show, enable and apply calls address buttons by that same command. Tooltip notices are
// answered with the action's hint, kept in a member that outlives the call. Width in pixels of a
// separator, which a BTNS_SEP button holds in iBitmap.
constexpr int kSeparatorWidth = 8;

}  // namespace

void ToolBar::Create(HWND parent, HINSTANCE instance, int id, bool visible) {
  window_ = ::CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                              WS_CHILD | WS_CLIPSIBLINGS | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER |
                                  CCS_NORESIZE | CCS_NOPARENTALIGN | (visible ? WS_VISIBLE : 0),
                              0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                              nullptr);
  ::SendMessageW(window_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  // The list starts with room for 12 pictures and grows by 4.
  images_.Reset(::ImageList_Create(kToolIconSize, kToolIconSize, ILC_COLOR32, 12, 4));

  std::vector<TBBUTTON> buttons;
  // Pictures are added in the order of this vector, so a role's position here is its image index.
  std::vector<IconRole> roles;  // the image list's pictures, each drawn once
  for (const ToolButtonInfo& entry : ToolBarButtons()) {
    TBBUTTON button{};
    if (!entry.action) {
      button.iBitmap = kSeparatorWidth;
      button.fsStyle = BTNS_SEP;
      buttons.push_back(button);
      continue;
    }
    const ActionInfo& action = GetActionInfo(*entry.action);
    // Actions that share an icon share one picture.
    auto found = std::ranges::find(roles, action.icon);
    if (found == roles.end()) {
      UniqueIcon icon = IconPainter::CreateIcon(action.icon, kToolIconSize);
      ::ImageList_AddIcon(images_.Get(), icon.Get());
      roles.push_back(action.icon);
      found = roles.end() - 1;
    }
    button.iBitmap = static_cast<int>(found - roles.begin());
    button.idCommand = ActionCommand(action.id);
    button.fsStyle = BTNS_BUTTON;
    button.fsState =
        static_cast<BYTE>((action.enabled ? TBSTATE_ENABLED : 0) | (action.checked ? TBSTATE_CHECKED : 0));
    // Buttons of controls that are not visible start hidden.
    if (entry.control && !GetControlInfo(*entry.control).visible) button.fsState |= TBSTATE_HIDDEN;
    buttons.push_back(button);
  }
  ::SendMessageW(window_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_.Get()));
  ::SendMessageW(window_, TB_SETBITMAPSIZE, 0, MAKELPARAM(kToolIconSize, kToolIconSize));
  ::SendMessageW(window_, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
  ::SendMessageW(window_, TB_SETBUTTONSIZE, 0, MAKELPARAM(kToolButtonWidth, kToolButtonHeight));
}

// TB_HIDEBUTTON hides on a true flag, hence the negation.
void ToolBar::ShowButton(ActionId id, bool shown) {
  ::SendMessageW(window_, TB_HIDEBUTTON, ActionCommand(id), MAKELPARAM(!shown, 0));
}

void ToolBar::EnableButton(ActionId id, bool enabled) {
  ::SendMessageW(window_, TB_ENABLEBUTTON, ActionCommand(id), MAKELPARAM(enabled, 0));
}

void ToolBar::ApplyAction(ActionId id, const ActionState& state) {
  EnableButton(id, state.enabled);
  ::SendMessageW(window_, TB_CHECKBUTTON, ActionCommand(id), MAKELPARAM(state.checked, 0));
}

bool ToolBar::OnHintRequest(const NMHDR& header) {
  // Other notices return false, leaving them to the caller.
  if (header.code != TTN_GETDISPINFOW || !IsActionCommand(static_cast<int>(header.idFrom))) return false;
  // The notice is the tooltip's own structure, which it lets the receiver fill in.
  auto& info = const_cast<NMTTDISPINFOW&>(reinterpret_cast<const NMTTDISPINFOW&>(header));
  // The text lives in hint_ so the pointer handed back stays valid after return; the next request
  // overwrites it.
  hint_ = WideString(GetActionInfo(static_cast<ActionId>(header.idFrom - kActionCommandBase)).hint);
  info.lpszText = hint_.data();
  return true;
}

}  // namespace lorvane::win32
