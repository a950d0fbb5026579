// The main window "TLorvane".
#include "MainWindow.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <ranges>

#include "CommandIds.h"
#include "IconPainter.h"
#include "MainFormLayout.h"
#include "WideText.h"

namespace lorvane::win32 {

namespace {

constexpr const wchar_t* kPanelClassName = L"LorvanePanel";
constexpr int kMenuIconSize = 16;
constexpr int kToolSeparatorWidth = 8;
constexpr int kComboDropHeight = 300;
constexpr int kEditHeight = 21;
constexpr int kCheckBoxWidth = 110;
constexpr int kCheckBoxHeight = 17;
constexpr UINT_PTR kTimerIdBase = 1;

// Panels only group and clip their controls; the controls' notices belong to the main window.
LRESULT CALLBACK PanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
      return ::SendMessageW(::GetParent(panel), message, wParam, lParam);
    default:
      return ::DefWindowProcW(panel, message, wParam, lParam);
  }
}

HMENU IdAsMenu(int id) {
  return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
}

bool IsList(ControlId id) {
  return id == ControlId::cbEncoding || id == ControlId::cbDTR || id == ControlId::cbPostfix ||
         id == ControlId::cbPort || id == ControlId::cbSpeed;
}

}  // namespace

void MainWindow::RegisterWindowClass(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &WindowProcThunk<MainWindow>;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.hIcon = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, LR_SHARED));
  wc.hIconSm = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 16, 16, LR_SHARED));
  // The window class name is how the upload hook finds this window.
  static const std::wstring className = WideString(kWindowClassName);
  wc.lpszClassName = className.c_str();
  ::RegisterClassExW(&wc);

  WNDCLASSEXW panel{};
  panel.cbSize = sizeof(panel);
  panel.lpfnWndProc = &PanelProc;
  panel.hInstance = instance;
  panel.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  panel.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  panel.lpszClassName = kPanelClassName;
  ::RegisterClassExW(&panel);

  TextViewControl::RegisterWindowClass(instance);
}

MainWindow::MainWindow(HINSTANCE instance) : instance_(instance) {
  RECT frame{0, 0, kClientWidth, kClientHeight};
  ::AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, TRUE, 0);
  const std::wstring className = WideString(kWindowClassName);
  const std::wstring caption = WideString(kWindowCaption);
  ::CreateWindowExW(WS_EX_CONTROLPARENT, className.c_str(), caption.c_str(),
                    WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                    frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, this);
}

MainWindow::~MainWindow() {
  window_.Reset();
}

void MainWindow::Show(int showCommand) {
  ::ShowWindow(window_.Get(), showCommand);
  ::UpdateWindow(window_.Get());
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      OnCreate();
      return 0;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_SIZE:
      OnSize();
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_TIMER:
      OnTimer(wParam);
      return 0;
    case WM_NOTIFY:
      return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_GETMINMAXINFO:
      OnGetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lParam));
      return 0;
    case WM_WINDOWPOSCHANGING:
      OnWindowPosChanging(*reinterpret_cast<WINDOWPOS*>(lParam));
      return 0;
    case WM_INITMENUPOPUP:
      OnInitMenuPopup();
      return 0;
    case WM_MEASUREITEM:
      return OnMeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    case WM_DRAWITEM:
      return OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_SETFOCUS:
      if (textView_) ::SetFocus(textView_->Handle());
      return 0;
    default:
      return ::DefWindowProcW(window_.Get(), message, wParam, lParam);
  }
}

// ---- creation and destruction

void MainWindow::OnCreate() {
  errors_.SetOwner(window_.Get());
  uiFont_.Reset(::CreateFontW(-kUiFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                              DEFAULT_PITCH | FF_DONTCARE, WideString(kUiFontFace).c_str()));
  CreateMenuBar();
  CreateControls();
  CreateToolBar();

  comm_ = CreateSystemCommApi();
  ports_ = CreateSystemPortSource();
  codePages_ = CreateSystemCodePages();
  presenter_ = std::make_unique<TLorvane>(*this, *comm_, *ports_, *codePages_);
  SyncActions();
  errors_.Run([&] { presenter_->FormCreate(); });
  SyncActions();
  Layout();
}

void MainWindow::OnDestroy() {
  // Ticks that the error box of a failing destruction step would dispatch find nothing to do.
  destroying_ = true;
  for (int i = 0; i < static_cast<int>(TimerId::Count); ++i) ::KillTimer(window_.Get(), kTimerIdBase + i);
  if (presenter_) errors_.Run([&] { presenter_->FormDestroy(); });
  // The control observes the presenter's model, so it goes first.
  textView_.reset();
  presenter_.reset();
  ::PostQuitMessage(0);
}

void MainWindow::CreateMenuBar() {
  menuBar_ = ::CreateMenu();
  auto addBitmap = [&](HMENU menu, UINT item, bool byPosition, IconRole role) {
    if (role == IconRole::None) return;
    // Drawn on request (WM_DRAWITEM) from an icon with its mask: alpha bitmaps in menus come out
    // with black backgrounds where the system does not blend them.
    menuIcons_.push_back(IconPainter::CreateIcon(role, kMenuIconSize));
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_BITMAP | MIIM_DATA;
    info.hbmpItem = HBMMENU_CALLBACK;
    info.dwItemData = menuIcons_.size();  // 1-based, so that 0 means no picture
    ::SetMenuItemInfoW(menu, item, byPosition, &info);
  };
  auto fill = [&](auto& self, HMENU menu, const std::vector<MenuEntry>& entries) -> void {
    for (const MenuEntry& entry : entries) {
      switch (entry.kind) {
        case MenuEntry::Kind::Separator:
          ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
          break;
        case MenuEntry::Kind::Action: {
          const ActionInfo& action = GetActionInfo(entry.action);
          const UINT command = static_cast<UINT>(ActionCommand(entry.action));
          const UINT flags = MF_STRING | (action.enabled ? MF_ENABLED : MF_GRAYED) |
                             (action.checked ? MF_CHECKED : MF_UNCHECKED);
          ::AppendMenuW(menu, flags, command, WideString(action.caption).c_str());
          addBitmap(menu, command, false, action.icon);
          break;
        }
        case MenuEntry::Kind::Link: {
          const LinkInfo& link = GetLinkInfo(entry.link);
          const UINT command = static_cast<UINT>(LinkCommand(entry.link));
          ::AppendMenuW(menu, MF_STRING, command, WideString(link.caption).c_str());
          addBitmap(menu, command, false, link.icon);
          break;
        }
        case MenuEntry::Kind::Submenu: {
          HMENU submenu = ::CreatePopupMenu();
          self(self, submenu, entry.children);
          ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu),
                        WideString(entry.caption).c_str());
          addBitmap(menu, static_cast<UINT>(::GetMenuItemCount(menu) - 1), true, entry.icon);
          break;
        }
      }
    }
  };
  for (const MenuInfo& top : MainMenu()) {
    HMENU popup = ::CreatePopupMenu();
    fill(fill, popup, top.entries);
    ::AppendMenuW(menuBar_, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), WideString(top.caption).c_str());
  }
  ::SetMenu(window_.Get(), menuBar_);
  for (const ActionInfo& action : AllActions())
    applied_[static_cast<std::size_t>(action.id)] = {action.enabled, action.checked};
}

void MainWindow::CreateControls() {
  HWND main = window_.Get();
  auto create = [&](ControlId id, DWORD exStyle, const wchar_t* className, DWORD style, HWND parent) {
    const ControlInfo& info = GetControlInfo(id);
    HWND control = ::CreateWindowExW(exStyle, className, WideString(info.caption).c_str(),
                                     WS_CHILD | (info.visible ? WS_VISIBLE : 0) | style, 0, 0, 0, 0, parent,
                                     IdAsMenu(ControlCommand(id)), instance_, nullptr);
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(uiFont_.Get()), FALSE);
    if (!info.enabled) ::EnableWindow(control, FALSE);
    controls_[static_cast<std::size_t>(id)] = control;
    visible_[static_cast<std::size_t>(id)] = info.visible;
    enabled_[static_cast<std::size_t>(id)] = info.enabled;
    return control;
  };

  // WS_EX_CONTROLPARENT: Tab moves on into the panels' controls.
  HWND topPanel = create(ControlId::TopPanel, WS_EX_CONTROLPARENT, kPanelClassName,
                         WS_CLIPCHILDREN | WS_CLIPSIBLINGS, main);
  create(ControlId::eData, WS_EX_CLIENTEDGE, WC_EDITW, WS_TABSTOP | ES_AUTOHSCROLL, topPanel);
  create(ControlId::bSend, 0, WC_BUTTONW, WS_TABSTOP | BS_PUSHBUTTON, topPanel);

  HWND bottomPanel = create(ControlId::BottomPanel, WS_EX_CONTROLPARENT, kPanelClassName,
                            WS_CLIPCHILDREN | WS_CLIPSIBLINGS, main);
  HWND autoScroll = create(ControlId::cbAutoScroll, 0, WC_BUTTONW, WS_TABSTOP | BS_AUTOCHECKBOX, bottomPanel);
  ::SendMessageW(autoScroll, BM_SETCHECK,
                 GetControlInfo(ControlId::cbAutoScroll).checked ? BST_CHECKED : BST_UNCHECKED, 0);
  for (ControlId id : BottomPanelLists()) {
    HWND list = create(id, 0, WC_COMBOBOXW, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, bottomPanel);
    const ControlInfo& info = GetControlInfo(id);
    for (std::u16string_view item : info.items) {
      ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideString(item).c_str()));
    }
    ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(info.itemIndex), 0);
  }
}

void MainWindow::CreateToolBar() {
  const ControlInfo& info = GetControlInfo(ControlId::ToolBar);
  HWND toolBar = ::CreateWindowExW(
      0, TOOLBARCLASSNAMEW, nullptr,
      WS_CHILD | WS_CLIPSIBLINGS | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_NORESIZE |
          CCS_NOPARENTALIGN | (info.visible ? WS_VISIBLE : 0),
      0, 0, 0, 0, window_.Get(), IdAsMenu(ControlCommand(ControlId::ToolBar)), instance_, nullptr);
  controls_[static_cast<std::size_t>(ControlId::ToolBar)] = toolBar;
  visible_[static_cast<std::size_t>(ControlId::ToolBar)] = info.visible;
  enabled_[static_cast<std::size_t>(ControlId::ToolBar)] = true;

  ::SendMessageW(toolBar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  toolImages_.Reset(::ImageList_Create(kToolIconSize, kToolIconSize, ILC_COLOR32, 12, 4));
  std::vector<TBBUTTON> buttons;
  std::vector<IconRole> roles;
  for (const ToolButtonInfo& entry : ToolBarButtons()) {
    TBBUTTON button{};
    if (entry.action == ActionId::Count) {
      button.iBitmap = kToolSeparatorWidth;
      button.fsStyle = BTNS_SEP;
      buttons.push_back(button);
      continue;
    }
    const ActionInfo& action = GetActionInfo(entry.action);
    auto found = std::ranges::find(roles, action.icon);
    if (found == roles.end()) {
      UniqueIcon icon = IconPainter::CreateIcon(action.icon, kToolIconSize);
      ::ImageList_AddIcon(toolImages_.Get(), icon.Get());
      roles.push_back(action.icon);
      found = roles.end() - 1;
    }
    button.iBitmap = static_cast<int>(found - roles.begin());
    button.idCommand = ActionCommand(entry.action);
    button.fsStyle = BTNS_BUTTON;
    button.fsState =
        static_cast<BYTE>((action.enabled ? TBSTATE_ENABLED : 0) | (action.checked ? TBSTATE_CHECKED : 0));
    if (entry.control != ControlId::Count) {
      const ControlInfo& control = GetControlInfo(entry.control);
      if (!control.visible) button.fsState |= TBSTATE_HIDDEN;
      visible_[static_cast<std::size_t>(entry.control)] = control.visible;
      enabled_[static_cast<std::size_t>(entry.control)] = control.enabled;
      controls_[static_cast<std::size_t>(entry.control)] = toolBar;
    }
    buttons.push_back(button);
  }
  ::SendMessageW(toolBar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(toolImages_.Get()));
  ::SendMessageW(toolBar, TB_SETBITMAPSIZE, 0, MAKELPARAM(kToolIconSize, kToolIconSize));
  ::SendMessageW(toolBar, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
  ::SendMessageW(toolBar, TB_SETBUTTONSIZE, 0, MAKELPARAM(kToolButtonWidth, kToolButtonHeight));
}

// ---- layout

void MainWindow::Layout() {
  RECT client{};
  ::GetClientRect(window_.Get(), &client);
  const int width = client.right;
  int top = 0;
  int bottom = client.bottom;

  if (visible_[static_cast<std::size_t>(ControlId::ToolBar)]) {
    ::MoveWindow(Control(ControlId::ToolBar), 0, top, width, kToolBarHeight, TRUE);
    top += kToolBarHeight;
  }

  if (visible_[static_cast<std::size_t>(ControlId::TopPanel)]) {
    const int height = GetControlInfo(ControlId::TopPanel).height;
    ::MoveWindow(Control(ControlId::TopPanel), 0, top, width, height, TRUE);
    const ControlInfo& send = GetControlInfo(ControlId::bSend);
    const int sendX = width - kBottomListMargin - send.width;
    ::MoveWindow(Control(ControlId::bSend), sendX, (height - send.height) / 2, send.width, send.height, TRUE);
    ::MoveWindow(Control(ControlId::eData), kBottomListMargin, (height - kEditHeight) / 2,
                 std::max(0, sendX - 2 * kBottomListMargin), kEditHeight, TRUE);
    top += height;
  }

  if (visible_[static_cast<std::size_t>(ControlId::BottomPanel)]) {
    const int height = GetControlInfo(ControlId::BottomPanel).height;
    bottom -= height;
    ::MoveWindow(Control(ControlId::BottomPanel), 0, bottom, width, height, TRUE);
    ::MoveWindow(Control(ControlId::cbAutoScroll), kBottomListMargin, (height - kCheckBoxHeight) / 2,
                 kCheckBoxWidth, kCheckBoxHeight, TRUE);
    // Right-aligned, in order: the last list sits at the right edge; hidden lists take no room.
    int right = width;
    const auto lists = BottomPanelLists();
    for (auto it = lists.rbegin(); it != lists.rend(); ++it) {
      if (!visible_[static_cast<std::size_t>(*it)]) continue;
      const int listWidth = GetControlInfo(*it).width;
      right -= kBottomListMargin + listWidth;
      ::MoveWindow(Control(*it), right, kBottomListMargin, listWidth, kComboDropHeight, TRUE);
      right -= kBottomListMargin;
    }
  }

  if (textView_) ::MoveWindow(textView_->Handle(), 0, top, width, std::max(0, bottom - top), TRUE);
}

void MainWindow::OnSize() {
  Layout();
}

void MainWindow::OnWindowPosChanging(WINDOWPOS& position) {
  // The tracking bounds only hold the user's dragging; a size set by a program is raised here.
  if ((position.flags & SWP_NOSIZE) != 0 || ::IsIconic(window_.Get()) || ::IsZoomed(window_.Get())) return;
  position.cx = std::max(position.cx, kMinWindowWidth);
  position.cy = std::max(position.cy, kMinWindowHeight);
}

void MainWindow::OnGetMinMaxInfo(MINMAXINFO& info) {
  info.ptMinTrackSize.x = std::max<LONG>(info.ptMinTrackSize.x, kMinWindowWidth);
  info.ptMinTrackSize.y = std::max<LONG>(info.ptMinTrackSize.y, kMinWindowHeight);
}

// ---- events

void MainWindow::OnCommand(int command, int code) {
  if (!presenter_ || destroying_) return;
  if (IsActionCommand(command)) {
    const auto action = static_cast<ActionId>(command - kActionCommandBase);
    errors_.Run([&] { presenter_->Execute(action); });
    SyncActions();
    return;
  }
  if (IsLinkCommand(command)) {
    OnLink(static_cast<LinkId>(command - kLinkCommandBase));
    return;
  }
  if (!IsControlCommand(command)) return;
  const auto control = static_cast<ControlId>(command - kControlIdBase);
  const bool forward =
      (IsList(control) && code == CBN_SELCHANGE) || (control == ControlId::eData && code == EN_CHANGE) ||
      ((control == ControlId::bSend || control == ControlId::cbAutoScroll) && code == BN_CLICKED);
  if (forward) {
    errors_.Run([&] { presenter_->ControlChanged(control); });
    SyncActions();
  }
}

void MainWindow::OnTimer(UINT_PTR timer) {
  if (!presenter_ || destroying_) return;
  if (timer < kTimerIdBase || timer >= kTimerIdBase + static_cast<UINT_PTR>(TimerId::Count)) return;
  const auto id = static_cast<TimerId>(timer - kTimerIdBase);
  errors_.Run([&] { presenter_->TimerTick(id); });
}

LRESULT MainWindow::OnNotify(const NMHDR& header) {
  if (header.code == TTN_GETDISPINFOW && IsActionCommand(static_cast<int>(header.idFrom))) {
    auto& info = const_cast<NMTTDISPINFOW&>(reinterpret_cast<const NMTTDISPINFOW&>(header));
    // The tooltip reads the text after this returns: it lives in the window.
    hintText_ = WideString(GetActionInfo(static_cast<ActionId>(header.idFrom - kActionCommandBase)).hint);
    info.lpszText = hintText_.data();
    return 0;
  }
  return 0;
}

void MainWindow::OnInitMenuPopup() {
  OnIdle();
}

BOOL MainWindow::OnMeasureItem(MEASUREITEMSTRUCT& item) {
  if (item.CtlType != ODT_MENU) return FALSE;
  item.itemWidth = kMenuIconSize;
  item.itemHeight = kMenuIconSize;
  return TRUE;
}

BOOL MainWindow::OnDrawItem(const DRAWITEMSTRUCT& item) {
  if (item.CtlType != ODT_MENU || item.itemData == 0 || item.itemData > menuIcons_.size()) return FALSE;
  const RECT& area = item.rcItem;
  ::DrawIconEx(item.hDC, area.left + (area.right - area.left - kMenuIconSize) / 2,
               area.top + (area.bottom - area.top - kMenuIconSize) / 2, menuIcons_[item.itemData - 1].Get(),
               kMenuIconSize, kMenuIconSize, 0, nullptr, DI_NORMAL);
  return TRUE;
}

void MainWindow::OnLink(LinkId id) {
  std::u16string address(kSiteAddress);
  address += GetLinkInfo(id).path;
  ::ShellExecuteW(window_.Get(), L"open", WidePtr(address), nullptr, nullptr, SW_SHOWNORMAL);
}

bool MainWindow::PreTranslateMessage(const MSG& message) {
  if (!presenter_ || destroying_) return false;
  // Enter in the send box clicks the send button and produces no character.
  if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN &&
      message.hwnd == Control(ControlId::eData)) {
    errors_.Run([&] { presenter_->ControlChanged(ControlId::bSend); });
    return true;
  }
  // Tab and Shift+Tab walk the visible, enabled controls, as in a dialog.
  if (message.message == WM_KEYDOWN && message.wParam == VK_TAB && ::GetKeyState(VK_CONTROL) >= 0 &&
      ::IsChild(window_.Get(), message.hwnd)) {
    const bool back = ::GetKeyState(VK_SHIFT) < 0;
    if (HWND next = ::GetNextDlgTabItem(window_.Get(), message.hwnd, back)) ::SetFocus(next);
    return true;
  }
  return false;
}

void MainWindow::OnIdle() {
  if (!presenter_ || destroying_) return;
  errors_.Run([&] { presenter_->IdleUpdate(); });
  SyncActions();
}

// ---- actions

void MainWindow::ApplyAction(ActionId id) {
  const ActionState& state = presenter_->Action(id);
  ActionState& applied = applied_[static_cast<std::size_t>(id)];
  const UINT command = static_cast<UINT>(ActionCommand(id));
  HWND toolBar = Control(ControlId::ToolBar);
  if (state.enabled != applied.enabled) {
    ::EnableMenuItem(menuBar_, command, MF_BYCOMMAND | (state.enabled ? MF_ENABLED : MF_GRAYED));
    ::SendMessageW(toolBar, TB_ENABLEBUTTON, command, MAKELPARAM(state.enabled, 0));
  }
  if (state.checked != applied.checked) {
    ::CheckMenuItem(menuBar_, command, MF_BYCOMMAND | (state.checked ? MF_CHECKED : MF_UNCHECKED));
    ::SendMessageW(toolBar, TB_CHECKBUTTON, command, MAKELPARAM(state.checked, 0));
  }
  applied = state;
}

void MainWindow::SyncActions() {
  if (!presenter_) return;
  for (int i = 0; i < kActionCount; ++i) ApplyAction(static_cast<ActionId>(i));
}

void MainWindow::ActionChanged(ActionId id) {
  if (presenter_) ApplyAction(id);
}

// ---- MonitorView

bool MainWindow::IsToolButton(ControlId id) const {
  return id == ControlId::ConnectButton || id == ControlId::DisconnectButton;
}

void MainWindow::ShowControlWindow(ControlId id) {
  HWND control = Control(id);
  if (control == nullptr) return;
  const bool visible = visible_[static_cast<std::size_t>(id)];
  if (IsToolButton(id)) {
    for (const ToolButtonInfo& button : ToolBarButtons()) {
      if (button.control == id) {
        ::SendMessageW(control, TB_HIDEBUTTON, ActionCommand(button.action), MAKELPARAM(!visible, 0));
      }
    }
    return;
  }
  ::ShowWindow(control, visible ? SW_SHOWNA : SW_HIDE);
}

void MainWindow::SetVisible(ControlId id, bool visible) {
  if (id == ControlId::Count) return;
  visible_[static_cast<std::size_t>(id)] = visible;
  ShowControlWindow(id);
  Layout();
}

bool MainWindow::Visible(ControlId id) const {
  return id != ControlId::Count && visible_[static_cast<std::size_t>(id)];
}

void MainWindow::SetEnabled(ControlId id, bool enabled) {
  if (id == ControlId::Count) return;
  enabled_[static_cast<std::size_t>(id)] = enabled;
  HWND control = Control(id);
  if (control == nullptr) return;
  if (IsToolButton(id)) {
    for (const ToolButtonInfo& button : ToolBarButtons()) {
      if (button.control == id)
        ::SendMessageW(control, TB_ENABLEBUTTON, ActionCommand(button.action), MAKELPARAM(enabled, 0));
    }
    return;
  }
  ::EnableWindow(control, enabled);
}

bool MainWindow::Enabled(ControlId id) const {
  return id != ControlId::Count && enabled_[static_cast<std::size_t>(id)];
}

void MainWindow::SetChecked(ControlId id, bool checked) {
  if (id != ControlId::cbAutoScroll) return;
  ::SendMessageW(Control(id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool MainWindow::Checked(ControlId id) const {
  if (id != ControlId::cbAutoScroll) return false;
  return ::SendMessageW(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void MainWindow::SetItems(ControlId id, const std::vector<std::u16string>& items) {
  if (!IsList(id)) return;
  HWND list = Control(id);
  ::SendMessageW(list, CB_RESETCONTENT, 0, 0);
  for (const std::u16string& item : items)
    ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WidePtr(item)));
}

std::vector<std::u16string> MainWindow::Items(ControlId id) const {
  std::vector<std::u16string> items;
  if (!IsList(id)) return items;
  HWND list = Control(id);
  const auto count = ::SendMessageW(list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const auto length = ::SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    std::wstring text(static_cast<std::size_t>(std::max<LRESULT>(0, length)) + 1, L'\0');
    const auto copied =
        ::SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(0, copied)));
    items.emplace_back(U16(text));
  }
  return items;
}

void MainWindow::SetItemIndex(ControlId id, int index) {
  if (IsList(id)) ::SendMessageW(Control(id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int MainWindow::ItemIndex(ControlId id) const {
  if (!IsList(id)) return -1;
  return static_cast<int>(::SendMessageW(Control(id), CB_GETCURSEL, 0, 0));
}

void MainWindow::SetText(ControlId id, std::u16string_view text) {
  HWND control = Control(id);
  if (control == nullptr || IsToolButton(id)) return;
  ::SetWindowTextW(control, WideString(text).c_str());
}

std::u16string MainWindow::Text(ControlId id) const {
  HWND control = Control(id);
  if (control == nullptr || IsToolButton(id)) return {};
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return std::u16string(U16(text));
}

void MainWindow::CreateTextView(TextView& model) {
  textView_ = std::make_unique<TextViewControl>(window_.Get(), kTextViewId, model);
  Layout();
}

void MainWindow::StartTimer(TimerId id, unsigned intervalMs) {
  ::SetTimer(window_.Get(), kTimerIdBase + static_cast<UINT_PTR>(id), intervalMs, nullptr);
}

void MainWindow::StopTimer(TimerId id) {
  ::KillTimer(window_.Get(), kTimerIdBase + static_cast<UINT_PTR>(id));
}

void MainWindow::CloseWindow() {
  // Posted, so the destruction sequence never runs inside the handler that asked for it.
  ::PostMessageW(window_.Get(), WM_CLOSE, 0, 0);
}

}  // namespace lorvane::win32
