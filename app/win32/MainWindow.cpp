// The main window "TLorvane".
#include "MainWindow.h"

#include <shellapi.h>

#include <algorithm>

#include "CommandIds.h"
#include "CommonDialogs.h"
#include "HookNames.h"
#include "MainFormLayout.h"
#include "WideText.h"

namespace lorvane::win32 {

namespace {

constexpr UINT_PTR kTimerIdBase = 1;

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

  FormControls::RegisterWindowClasses(instance);
  TextViewControl::RegisterWindowClass(instance);
}

MainWindow::MainWindow(HINSTANCE instance, SystemServices& system, HookBinding& hook)
    : instance_(instance), system_(system), hook_(hook) {
  RECT frame{0, 0, kClientWidth, kClientHeight};
  ::AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, TRUE, 0);
  const std::wstring caption = WideString(kWindowCaption);
  ::CreateWindowExW(WS_EX_CONTROLPARENT, kMonitorWindowClass, caption.c_str(),
                    WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                    frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, this);
}

MainWindow::~MainWindow() {
  window_.Reset();
}

void MainWindow::Show(int showCommand) {
  ::ShowWindow(window_.Get(), maximizeAtShow_ ? SW_SHOWMAXIMIZED : showCommand);
  maximizeAtShow_ = false;
  ::UpdateWindow(window_.Get());
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // A registered message has no fixed id, so it cannot be a case of the switch. The presenter reacts after
  // the window's ordinary handling of it.
  if (hook_.UploadMessage() != 0 && message == hook_.UploadMessage()) {
    const LRESULT result = ::DefWindowProcW(window_.Get(), message, wParam, lParam);
    OnHookUploadMessage(wParam, lParam);
    return result;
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
    case WM_SYSCOLORCHANGE:
      // Only top-level windows hear of it; the text view keeps the colours it paints with.
      if (textView_) ::SendMessageW(textView_->Handle(), message, wParam, lParam);
      return ::DefWindowProcW(window_.Get(), message, wParam, lParam);
    default:
      return ::DefWindowProcW(window_.Get(), message, wParam, lParam);
  }
}

// ---- creation and destruction

void MainWindow::OnCreate() {
  errors_.SetOwner(window_.Get());
  errors_.Run([&] {
    menuBar_.Create(window_.Get());
    for (const ActionInfo& action : AllActions()) applied_[action.id] = {action.enabled, action.checked};
    controls_.Create(window_.Get(), instance_);
    presenter_ = std::make_unique<TLorvane>(*this, *this, *system_.comm, *system_.ports, *system_.codePages,
                                            *system_.files, hook_);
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

// ---- layout

void MainWindow::Layout() {
  controls_.LayOut(window_.Get(), textView_ ? textView_->Handle() : nullptr);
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
  const bool list = FormControls::IsList(control);
  // A list that closes may put back the selection it had before it dropped down.
  if ((list && (code == CBN_SELCHANGE || code == CBN_CLOSEUP)) ||
      (control == ControlId::cbAutoScroll && code == BN_CLICKED))
    controls_.Refresh(control);
  if ((list && code == CBN_SELCHANGE) || (control == ControlId::eData && code == EN_CHANGE)) {
    Forward([&] { presenter_->ControlChanged(control); });
  } else if (list && code == CBN_DROPDOWN) {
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
  controls_.Tools().OnHintRequest(header);
  return 0;
}

void MainWindow::OnHookUploadMessage(WPARAM wParam, LPARAM lParam) {
  Forward([&] { presenter_->HookUploadMessage(wParam, lParam); });
}

bool MainWindow::PreTranslateMessage(const MSG& message) {
  if (!presenter_ || destroying_) return false;
  if (message.message == WM_KEYDOWN || message.message == WM_KEYUP) {
    const KeyEvent key{message.message == WM_KEYDOWN ? KeyEvent::Kind::Down : KeyEvent::Kind::Up,
                       static_cast<std::uint32_t>(message.wParam), controls_.ControlOf(message.hwnd)};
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

void MainWindow::OnIdle() {
  Forward([&] { presenter_->IdleUpdate(); });
}

// ---- actions

void MainWindow::ApplyAction(ActionId id) {
  const ActionState& state = presenter_->Action(id);
  ActionState& applied = applied_[id];
  if (state.enabled == applied.enabled && state.checked == applied.checked) return;
  menuBar_.ApplyAction(id, state);
  controls_.Tools().ApplyAction(id, state);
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
  controls_.SetVisible(id, visible);
  Layout();
}
bool MainWindow::Visible(ControlId id) const {
  return controls_.Visible(id);
}
void MainWindow::SetEnabled(ControlId id, bool enabled) {
  controls_.SetEnabled(id, enabled);
}
bool MainWindow::Enabled(ControlId id) const {
  return controls_.Enabled(id);
}
void MainWindow::SetChecked(ControlId id, bool checked) {
  controls_.SetChecked(id, checked);
}
bool MainWindow::Checked(ControlId id) const {
  return controls_.Checked(id);
}
void MainWindow::SetItems(ControlId id, const std::vector<std::u16string>& items) {
  controls_.SetItems(id, items);
}
std::vector<std::u16string> MainWindow::Items(ControlId id) const {
  return controls_.Items(id);
}
void MainWindow::SetItemIndex(ControlId id, int index) {
  controls_.SetItemIndex(id, index);
}
int MainWindow::ItemIndex(ControlId id) const {
  return controls_.ItemIndex(id);
}
void MainWindow::SetText(ControlId id, std::u16string_view text) {
  controls_.SetText(id, text);
}
std::u16string MainWindow::Text(ControlId id) const {
  return controls_.Text(id);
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

// ---- MonitorDialogs

WindowBounds MainWindow::Bounds() const {
  // A minimised window's own rectangle is the icon's; the placement keeps the restored one.
  RECT rect{};
  if (::IsIconic(window_.Get())) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    ::GetWindowPlacement(window_.Get(), &placement);
    rect = placement.rcNormalPosition;
  } else {
    ::GetWindowRect(window_.Get(), &rect);
  }
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

void MainWindow::SetBounds(const WindowBounds& bounds) {
  // WM_GETMINMAXINFO holds the size to the window's minimum, as for a resize by the user.
  ::SetWindowPos(window_.Get(), nullptr, bounds.left, bounds.top, bounds.width, bounds.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

bool MainWindow::Maximized() const {
  return maximizeAtShow_ || ::IsZoomed(window_.Get());
}

void MainWindow::SetMaximized() {
  maximizeAtShow_ = true;
}

void MainWindow::ShowError(std::u16string_view message) {
  errors_.Show(message);
}

std::optional<std::u16string> MainWindow::AskSaveFileName(std::u16string_view initialName) {
  return CommonDialogs(window_.Get()).AskSaveFileName(initialName);
}

std::optional<FontInfo> MainWindow::AskFont(const FontInfo& font) {
  return CommonDialogs(window_.Get()).AskFont(font);
}

}  // namespace lorvane::win32
