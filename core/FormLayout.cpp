// Where the main window's controls go for a client size and the set of shown controls.
#include "FormLayout.h"

#include <algorithm>

#include "MainFormLayout.h"

namespace lorvane {

FormPlacement LayOut(int clientWidth, int clientHeight, const EnumArray<ControlId, bool>& shown) {
  FormPlacement placement;
  const int width = clientWidth;
  int top = 0;
  int bottom = clientHeight;

  if (shown[ControlId::ToolBar]) {
    placement.controls[ControlId::ToolBar] = Rect{0, top, width, kToolBarHeight};
    top += kToolBarHeight;
  }

  if (shown[ControlId::TopPanel]) {
    const int height = GetControlInfo(ControlId::TopPanel).height;
    placement.controls[ControlId::TopPanel] = Rect{0, top, width, height};
    const ControlInfo& send = GetControlInfo(ControlId::bSend);
    const int sendLeft = width - kPanelMargin - send.width;
    placement.controls[ControlId::bSend] =
        Rect{sendLeft, (height - send.height) / 2, send.width, send.height};
    placement.controls[ControlId::eData] =
        Rect{kPanelMargin, (height - kEditHeight) / 2, std::max(0, sendLeft - 2 * kPanelMargin), kEditHeight};
    top += height;
  }

  if (shown[ControlId::BottomPanel]) {
    const int height = GetControlInfo(ControlId::BottomPanel).height;
    bottom -= height;
    placement.controls[ControlId::BottomPanel] = Rect{0, bottom, width, height};
    placement.controls[ControlId::cbAutoScroll] =
        Rect{kPanelMargin, (height - kCheckBoxHeight) / 2, kCheckBoxWidth, kCheckBoxHeight};
    // A list's window height is the height of its dropped-down list, as Windows sizes combo boxes.
    int right = width;
    const auto lists = BottomPanelLists();
    for (auto it = lists.rbegin(); it != lists.rend(); ++it) {
      if (!shown[*it]) continue;
      const int listWidth = GetControlInfo(*it).width;
      right -= kPanelMargin + listWidth;
      placement.controls[*it] = Rect{right, kPanelMargin, listWidth, kListDropHeight};
      right -= kPanelMargin;
    }
  }

  placement.textView = Rect{0, top, width, std::max(0, bottom - top)};
  return placement;
}

}  // namespace lorvane
