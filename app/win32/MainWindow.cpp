// The main window "TLorvane".
#include "MainWindow.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "CommandIds.h"
#include "FormLayout.h"
#include "HookNames.h"
#include "MainFormLayout.h"
#include "WideText.h"

namespace lorvane::win32 {

namespace {

constexpr const wchar_t* kPanelClassName = L"LorvanePanel";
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
  return std::ranges::find(BottomPanelLists(), id) != BottomPanelLists().end();
}

// The action whose tool button stands for a control: ConnectButton and DisconnectButton.
std::optional<ActionId> ToolButtonAction(ControlId id) {
  for (const ToolButtonInfo& button : ToolBarButtons()) {
    if (button.control == id) return button.action;
  }
  return std::nullopt;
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
  wc.lpszClassName = kMonitorWindowClass;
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

MainWindow::MainWindow(HINSTANCE instance, SystemServices& system, UINT hookUploadMessage)
    : instance_(instance), system_(system), hookUploadMessage_(hookUploadMessage) {
  RECT frame{0, 0, kClientWidth, kClientHeight};
  ::AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, TRUE, 0);
  const std::wstring caption = WideString(kWindowCaption);
  ::CreateWindowExW(WS_EX_CONTROLPARENT, kMonitorWindowClass, caption.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                    CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                    nullptr, instance, this);
}

MainWindow::~MainWindow() {
  window_.Reset();
}

void MainWindow::Show(int showCommand) {
  ::ShowWindow(window_.Get(), showCommand);
  ::UpdateWindow(window_.Get());
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // A registered message has no fixed id, so it cannot be a case of the switch.
  if (hookUploadMessage_ != 0 && message == hookUploadMessage_) {
    OnHookUploadMessage(wParam, lParam);
    return 0;
  }
  switch (message) {
    case WM_CREATE:
      OnCreate();
      return 0;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_SIZE:
      Layout();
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
      OnIdle();  // the menu shows the actions' states as the update handlers leave them
      return 0;
    case WM_MEASUREITEM:
      return menuBar_.OnMeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    case WM_DRAWITEM:
      return menuBar_.OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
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
  errors_.Run([&] {
    uiFont_.Reset(::CreateFontW(-kUiFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH | FF_DONTCARE, WideString(kUiFontFace).c_str()));
    menuBar_.Create(window_.Get());
    for (const ActionInfo& action : AllActions()) applied_[action.id] = {action.enabled, action.checked};
    CreateControls();
    presenter_ = std::make_unique<TLorvane>(*this, *system_.comm, *system_.ports, *system_.codePages);
  });
  if (!presenter_) return;
  Forward([&] { presenter_->FormCreate(); });
  Layout();
}

void MainWindow::OnDestroy() {
  // Ticks that the error box of a failing destruction step would dispatch find nothing to do.
  destroying_ = true;
  for (UINT_PTR i = 0; i < kTimerCount; ++i) ::KillTimer(window_.Get(), kTimerIdBase + i);
  if (presenter_) errors_.Run([&] { presenter_->FormDestroy(); });
  // The control observes the presenter's model, so it goes first.
  textView_.reset();
  presenter_.reset();
  ::PostQuitMessage(0);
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
    controls_[id] = control;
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

  const bool toolBarShown = GetControlInfo(ControlId::ToolBar).visible;
  toolBar_.Create(main, instance_, ControlCommand(ControlId::ToolBar), toolBarShown);
  controls_[ControlId::ToolBar] = toolBar_.Handle();

  for (const ControlInfo& info : AllControls()) {
    shown_[info.id] = info.visible;
    enabled_[info.id] = info.enabled;
  }
}

// ---- layout

void MainWindow::Layout() {
  RECT client{};
  ::GetClientRect(window_.Get(), &client);
  const FormPlacement placement = LayOut(client.right, client.bottom, shown_);
  for (ControlId id : AllOf<ControlId>()) {
    const std::optional<Rect>& rect = placement.controls[id];
    if (rect && controls_[id] != nullptr)
      ::MoveWindow(controls_[id], rect->left, rect->top, rect->width, rect->height, TRUE);
  }
  if (textView_) {
    const Rect& view = placement.textView;
    ::MoveWindow(textView_->Handle(), view.left, view.top, view.width, view.height, TRUE);
  }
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

template <typename Handler>
void MainWindow::Forward(Handler&& handler) {
  if (!presenter_ || destroying_) return;
  errors_.Run(handler);
  SyncActions();
}

void MainWindow::OnCommand(int command, int code) {
  if (IsActionCommand(command)) {
    Forward([&] { presenter_->Execute(static_cast<ActionId>(command - kActionCommandBase)); });
    return;
  }
  if (IsLinkCommand(command)) {
    Forward([&] { presenter_->LinkExecute(static_cast<LinkId>(command - kLinkCommandBase)); });
    return;
  }
  if (!IsControlCommand(command)) return;
  const auto control = static_cast<ControlId>(command - kControlIdBase);
  if ((IsList(control) && code == CBN_SELCHANGE) || (control == ControlId::eData && code == EN_CHANGE)) {
    Forward([&] { presenter_->ControlChanged(control); });
  } else if (IsList(control) && code == CBN_DROPDOWN) {
    Forward([&] { presenter_->ControlDropDown(control); });
  } else if (code == BN_CLICKED && (control == ControlId::bSend || control == ControlId::cbAutoScroll)) {
    Forward([&] { presenter_->ControlClicked(control); });
  }
}

void MainWindow::OnTimer(UINT_PTR timer) {
  if (timer < kTimerIdBase || timer >= kTimerIdBase + kTimerCount) return;
  Forward([&] { presenter_->TimerTick(static_cast<TimerId>(timer - kTimerIdBase)); });
}

LRESULT MainWindow::OnNotify(const NMHDR& header) {
  toolBar_.OnHintRequest(header);
  return 0;
}

void MainWindow::OnHookUploadMessage(WPARAM wParam, LPARAM lParam) {
  Forward([&] { presenter_->HookUploadMessage(wParam, lParam); });
}

bool MainWindow::PreTranslateMessage(const MSG& message) {
  if (!presenter_ || destroying_) return false;
  if (message.message == WM_KEYDOWN || message.message == WM_KEYUP) {
    const KeyEvent key{message.message == WM_KEYDOWN ? KeyEvent::Kind::Down : KeyEvent::Kind::Up,
                       static_cast<std::uint32_t>(message.wParam), ControlOf(message.hwnd)};
    // A key whose handler failed is still taken: it was meant for the board, not the window.
    bool eaten = true;
    Forward([&] { eaten = presenter_->KeyFilter(key); });
    if (eaten) return true;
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

std::optional<ControlId> MainWindow::ControlOf(HWND window) const {
  for (ControlId id : AllOf<ControlId>()) {
    if (window != nullptr && controls_[id] == window) return id;
  }
  return std::nullopt;
}

void MainWindow::OnIdle() {
  Forward([&] { presenter_->IdleUpdate(); });
}

// ---- actions

void MainWindow::ApplyAction(ActionId id) {
  const ActionState& state = presenter_->Action(id);
  ActionState& applied = applied_[id];
  if (state.enabled == applied.enabled && state.checked == applied.checked) return;
  menuBar_.ApplyAction(id, state);
  toolBar_.ApplyAction(id, state);
  applied = state;
}

void MainWindow::SyncActions() {
  if (!presenter_) return;
  for (ActionId id : AllOf<ActionId>()) ApplyAction(id);
}

void MainWindow::ActionChanged(ActionId id) {
  if (presenter_) ApplyAction(id);
}

// ---- MonitorView

void MainWindow::SetVisible(ControlId id, bool visible) {
  shown_[id] = visible;
  if (const std::optional<ActionId> button = ToolButtonAction(id)) {
    toolBar_.ShowButton(*button, visible);
  } else if (controls_[id] != nullptr) {
    ::ShowWindow(controls_[id], visible ? SW_SHOWNA : SW_HIDE);
  }
  Layout();
}

bool MainWindow::Visible(ControlId id) const {
  return shown_[id];
}

void MainWindow::SetEnabled(ControlId id, bool enabled) {
  enabled_[id] = enabled;
  if (const std::optional<ActionId> button = ToolButtonAction(id)) {
    toolBar_.EnableButton(*button, enabled);
  } else if (controls_[id] != nullptr) {
    ::EnableWindow(controls_[id], enabled);
  }
}

bool MainWindow::Enabled(ControlId id) const {
  return enabled_[id];
}

void MainWindow::SetChecked(ControlId id, bool checked) {
  if (id != ControlId::cbAutoScroll) return;
  ::SendMessageW(controls_[id], BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool MainWindow::Checked(ControlId id) const {
  if (id != ControlId::cbAutoScroll) return false;
  return ::SendMessageW(controls_[id], BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void MainWindow::SetItems(ControlId id, const std::vector<std::u16string>& items) {
  if (!IsList(id)) return;
  HWND list = controls_[id];
  ::SendMessageW(list, CB_RESETCONTENT, 0, 0);
  for (const std::u16string& item : items)
    ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WidePtr(item)));
}

std::vector<std::u16string> MainWindow::Items(ControlId id) const {
  std::vector<std::u16string> items;
  if (!IsList(id)) return items;
  HWND list = controls_[id];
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
  if (IsList(id)) ::SendMessageW(controls_[id], CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int MainWindow::ItemIndex(ControlId id) const {
  if (!IsList(id)) return -1;
  return static_cast<int>(::SendMessageW(controls_[id], CB_GETCURSEL, 0, 0));
}

void MainWindow::SetText(ControlId id, std::u16string_view text) {
  if (controls_[id] != nullptr) ::SetWindowTextW(controls_[id], WideString(text).c_str());
}

std::u16string MainWindow::Text(ControlId id) const {
  HWND control = controls_[id];
  if (control == nullptr) return {};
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

void MainWindow::BlockingWait(unsigned ms) {
  // The board reset holds the whole window on purpose: with the thread asleep no message is
  // dispatched, so no timer tick or user command can touch the port between its two openings.
  ::Sleep(ms);
}

void MainWindow::OpenAddress(std::u16string_view address) {
  // The result is not examined: whether a browser opens or not, the program carries on as it was.
  ::ShellExecuteW(window_.Get(), L"open", WideString(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace lorvane::win32
