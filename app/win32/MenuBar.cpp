// The main window's menu bar.
#include "MenuBar.h"

#include "CommandIds.h"
#include "IconPainter.h"
#include "WideText.h"

namespace lorvane::win32 {

namespace {

// Menu pictures are 16 pixels square. OnMeasureItem reports this size, and OnDrawItem centres an
// icon of this size in the item's rectangle: a 20-pixel-wide item draws it at left + (20 - 16) / 2
// = left + 2.
constexpr int kPictureSize = 16;

}  // namespace

void MenuBar::Create(HWND window) {
  menu_ = ::CreateMenu();
  // Each top-level entry becomes a popup, filled first and then appended to the bar under its
  // caption.
  for (const MenuInfo& top : MainMenu()) {
    HMENU popup = ::CreatePopupMenu();
    Fill(popup, top.entries);
    ::AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), WideString(top.caption).c_str());
  }
  ::SetMenu(window, menu_);
}

void MenuBar::Fill(HMENU menu, const std::vector<MenuEntry>& entries) {
  for (const MenuEntry& entry : entries) {
    switch (entry.kind) {
      case MenuEntry::Kind::Separator:
        ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        break;
      case MenuEntry::Kind::Action: {
        const ActionInfo& action = GetActionInfo(*entry.action);
        // The same ActionCommand id is what ApplyAction addresses with MF_BYCOMMAND, so an
        // action's item must be appended under it.
        const UINT command = static_cast<UINT>(ActionCommand(action.id));
        // The first state comes from the action's static info. MainWindow seeds its applied states
        // from the same info, so later syncs touch only the items that differ.
        const UINT flags = MF_STRING | (action.enabled ? MF_ENABLED : MF_GRAYED) |
                           (action.checked ? MF_CHECKED : MF_UNCHECKED);
        ::AppendMenuW(menu, flags, command, WideString(action.caption).c_str());
        AddPicture(menu, command, false, action.icon);
        break;
      }
      case MenuEntry::Kind::Link: {
        const LinkInfo& link = GetLinkInfo(*entry.link);
        const UINT command = static_cast<UINT>(LinkCommand(link.id));
        ::AppendMenuW(menu, MF_STRING, command, WideString(link.caption).c_str());
        AddPicture(menu, command, false, link.icon);
        break;
      }
      case MenuEntry::Kind::Submenu: {
        HMENU submenu = ::CreatePopupMenu();
        // Nested submenus are built by recursion, depth first, before their parent item exists.
        Fill(submenu, entry.children);
        ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), WideString(entry.caption).c_str());
        // A popup item is appended under its handle rather than a command id, so its picture is
        // set by position: the item just appended is the last one, at count - 1.
        AddPicture(menu, static_cast<UINT>(::GetMenuItemCount(menu) - 1), true, entry.icon);
        break;
      }
    }
  }
}

void MenuBar::AddPicture(HMENU menu, UINT item, bool byPosition, IconRole role) {
  if (role == IconRole::None) return;
  // Drawn on request from an icon with its mask: alpha bitmaps in menus come out with black
  // backgrounds where the system does not blend them.
  pictures_.push_back(IconPainter::CreateIcon(role, kPictureSize));
  MENUITEMINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_BITMAP | MIIM_DATA;
  info.hbmpItem = HBMMENU_CALLBACK;
  // This is the size after the push, so the first picture gets 1 and is found again at
  // pictures_[0].
  info.dwItemData = pictures_.size();  // 1-based, so that 0 means no picture
  ::SetMenuItemInfoW(menu, item, byPosition, &info);
}

void MenuBar::ApplyAction(ActionId id, const ActionState& state) {
  const UINT command = static_cast<UINT>(ActionCommand(id));
  ::EnableMenuItem(menu_, command, MF_BYCOMMAND | (state.enabled ? MF_ENABLED : MF_GRAYED));
  ::CheckMenuItem(menu_, command, MF_BYCOMMAND | (state.checked ? MF_CHECKED : MF_UNCHECKED));
}

BOOL MenuBar::OnMeasureItem(MEASUREITEMSTRUCT& item) const {
  // Other owner-drawn items are refused with FALSE and keep the system's handling.
  if (item.CtlType != ODT_MENU) return FALSE;
  item.itemWidth = kPictureSize;
  item.itemHeight = kPictureSize;
  return TRUE;
}

BOOL MenuBar::OnDrawItem(const DRAWITEMSTRUCT& item) const {
  // Items without a picture (data 0), or with data past the stored icons, are refused, so the
  // index below stays in range.
  if (item.CtlType != ODT_MENU || item.itemData == 0 || item.itemData > pictures_.size()) return FALSE;
  const RECT& area = item.rcItem;
  ::DrawIconEx(item.hDC, area.left + (area.right - area.left - kPictureSize) / 2,
               area.top + (area.bottom - area.top - kPictureSize) / 2, pictures_[item.itemData - 1].Get(),
               kPictureSize, kPictureSize, 0, nullptr, DI_NORMAL);
  return TRUE;
}

}  // namespace lorvane::win32
