// The main window's fixed contents: captions, hints, items, sizes, menus and tool bar, as data.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "UiIds.h"

namespace lorvane {

struct ActionInfo {
  ActionId id;
  std::string_view name;        // "aConnect"
  std::u16string_view caption;  // menu item caption
  std::u16string_view hint;     // tooltip
  bool enabled;                 // initial state
  bool checked;                 // initial state
  IconRole icon;
  std::optional<ControlId> toggles;  // the control a show/hide action shows and hides
};

struct ControlInfo {
  ControlId id;
  std::string_view name;  // "cbSpeed"
  std::u16string_view caption;
  std::u16string_view hint;
  int width;   // pixels; 0 where the layout decides
  int height;  // pixels; 0 where the layout decides
  std::vector<std::u16string_view> items;
  int itemIndex;  // -1: nothing selected
  bool visible;
  bool enabled;
  bool checked;
};

struct LinkInfo {
  LinkId id;
  std::string_view name;  // "nSyntax"
  std::u16string_view caption;
  IconRole icon;
  std::u16string_view path;  // appended to kSiteAddress
};

// One entry of a menu: an action, a web link, a separator or a submenu.
struct MenuEntry {
  enum class Kind { Action, Link, Separator, Submenu };
  Kind kind = Kind::Separator;
  std::optional<ActionId> action;   // actions only
  std::optional<LinkId> link;       // links only
  std::u16string_view caption;      // submenus only
  IconRole icon = IconRole::None;   // submenus only
  std::vector<MenuEntry> children;  // submenus only
};

struct MenuInfo {
  std::u16string_view caption;
  std::vector<MenuEntry> entries;
};

// A tool bar button, or a separator where there is no action.
struct ToolButtonInfo {
  std::optional<ActionId> action;
  // ConnectButton and DisconnectButton, the two buttons that trade places, are controls too.
  std::optional<ControlId> control;
};

inline constexpr std::u16string_view kWindowCaption = u"Lorvane 1.7";
inline constexpr std::u16string_view kUiFontFace = u"Tahoma";
inline constexpr int kUiFontHeight = 11;
inline constexpr int kClientWidth = 704;
inline constexpr int kClientHeight = 321;
inline constexpr int kMinWindowWidth = 680;
inline constexpr int kMinWindowHeight = 190;
inline constexpr int kToolBarHeight = 41;
inline constexpr int kToolButtonWidth = 39;
inline constexpr int kToolButtonHeight = 38;
inline constexpr int kToolIconSize = 32;
inline constexpr int kPanelMargin = 5;      // around the panels' controls
inline constexpr int kEditHeight = 21;      // the send box
inline constexpr int kCheckBoxWidth = 110;  // cbAutoScroll
inline constexpr int kCheckBoxHeight = 17;
inline constexpr int kListDropHeight = 300;  // a bottom list with its items dropped down
inline constexpr unsigned kReadTimerInterval = 50;
inline constexpr unsigned kConnectTimerInterval = 1000;
inline constexpr std::u16string_view kSiteAddress = u"http://lorvane.ru";

const ActionInfo& GetActionInfo(ActionId id);
const ControlInfo& GetControlInfo(ControlId id);
const LinkInfo& GetLinkInfo(LinkId id);
std::span<const ActionInfo> AllActions();
std::span<const ControlInfo> AllControls();
std::span<const LinkInfo> AllLinks();
const std::vector<MenuInfo>& MainMenu();
const std::vector<ToolButtonInfo>& ToolBarButtons();
// The lists of the bottom panel, left to right, as they are right-aligned.
std::span<const ControlId> BottomPanelLists();

}  // namespace lorvane
