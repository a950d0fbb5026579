// The main window's controls.
#include "FormControls.h"

#include <commctrl.h>

#include <algorithm>

#include "CommandIds.h"
#include "FormLayout.h"
#include "MainFormLayout.h"
#include "WideText.h"

namespace lorvane::win32 {

namespace {

// Registered by RegisterWindowClasses, which must run before Create, and used for both panels.
constexpr const wchar_t* kPanelClassName = L"LorvanePanel";

// Panels only group and clip their controls; the controls' notices belong to the main window.
LRESULT CALLBACK PanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  // Each control is a child of its panel, so without this forwarding the main window would never
  // see a button click or a list change.
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
      return ::SendMessageW(::GetParent(panel), message, wParam, lParam);
    default:
      return ::DefWindowProcW(panel, message, wParam, lParam);
  }
}

// The action whose tool button stands for a control: ConnectButton and DisconnectButton.
std::optional<ActionId> ToolButtonAction(ControlId id) {
  // A linear search, so any control not listed among the tool bar's buttons yields nullopt and is
  // treated as a child window.
  for (const ToolButtonInfo& button : ToolBarButtons()) {
    if (button.control == id) return button.action;
  }
  return std::nullopt;
}

}  // namespace

bool FormControls::IsList(ControlId id) {
  return std::ranges::find(BottomPanelLists(), id) != BottomPanelLists().end();
}

void FormControls::RegisterWindowClasses(HINSTANCE instance) {
  WNDCLASSEXW panel{};
  panel.cbSize = sizeof(panel);
  panel.lpfnWndProc = &PanelProc;
  panel.hInstance = instance;
  panel.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  // A system colour index plus one stands for that colour's brush as a class background.
  panel.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  panel.lpszClassName = kPanelClassName;
  ::RegisterClassExW(&panel);
}

HWND FormControls::Create(ControlId id, DWORD exStyle, const wchar_t* className, DWORD style, HWND parent,
                          HINSTANCE instance) {
  const ControlInfo& info = GetControlInfo(id);
  // Created at zero size, because LayOut places it later; its child identifier is
  // ControlCommand(id), so its WM_COMMAND notices carry that number.
  HWND control =
      ::CreateWindowExW(exStyle, className, WideString(info.caption).c_str(),
                        WS_CHILD | (info.visible ? WS_VISIBLE : 0) | style, 0, 0, 0, 0, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlCommand(id))), instance, nullptr);
  ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
  if (!info.enabled) ::EnableWindow(control, FALSE);
  // Kept so that LayOut, ControlOf and the setters can find the window by id.
  windows_[id] = control;
  return control;
}

void FormControls::Create(HWND main, HINSTANCE instance) {
  // Made before any control, since each control is sent this font as it is created.
  font_.Reset(::CreateFontW(-kUiFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            DEFAULT_PITCH | FF_DONTCARE, WideString(kUiFontFace).c_str()));
  // WS_EX_CONTROLPARENT: Tab moves on into the panels' controls.
  HWND topPanel = Create(ControlId::TopPanel, WS_EX_CONTROLPARENT, kPanelClassName,
                         WS_CLIPCHILDREN | WS_CLIPSIBLINGS, main, instance);
  // Each panel is created before its children, because they need its handle as their parent.
  Create(ControlId::eData, WS_EX_CLIENTEDGE, WC_EDITW, WS_TABSTOP | ES_AUTOHSCROLL, topPanel, instance);
  Create(ControlId::bSend, 0, WC_BUTTONW, WS_TABSTOP | BS_PUSHBUTTON, topPanel, instance);

  HWND bottomPanel = Create(ControlId::BottomPanel, WS_EX_CONTROLPARENT, kPanelClassName,
                            WS_CLIPCHILDREN | WS_CLIPSIBLINGS, main, instance);
  Create(ControlId::cbAutoScroll, 0, WC_BUTTONW, WS_TABSTOP | BS_AUTOCHECKBOX, bottomPanel, instance);
  // Sets both the box and the cached state that Checked reads.
  SetChecked(ControlId::cbAutoScroll, GetControlInfo(ControlId::cbAutoScroll).checked);
  for (ControlId id : BottomPanelLists()) {
    Create(id, 0, WC_COMBOBOXW, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, bottomPanel, instance);
    const ControlInfo& info = GetControlInfo(id);
    // SetItems leaves the cached selection at -1, so the initial index is applied after it.
    SetItems(id, std::vector<std::u16string>(info.items.begin(), info.items.end()));
    SetItemIndex(id, info.itemIndex);
  }

  toolBar_.Create(main, instance, ControlCommand(ControlId::ToolBar),
                  GetControlInfo(ControlId::ToolBar).visible);
  // Recorded with the other windows so that LayOut moves the tool bar and ControlOf recognises it.
  windows_[ControlId::ToolBar] = toolBar_.Handle();

  // Filled for every control, including the two tool buttons that have no window.
  for (const ControlInfo& info : AllControls()) {
    shown_[info.id] = info.visible;
    enabled_[info.id] = info.enabled;
  }
}

void FormControls::LayOut(HWND main, HWND textView) const {
  RECT client{};
  ::GetClientRect(main, &client);
  // Qualified so that it calls the free layout function rather than this member; shown_ decides
  // which controls get a place.
  const FormPlacement placement = lorvane::LayOut(client.right, client.bottom, shown_);
  for (ControlId id : AllOf<ControlId>()) {
    const std::optional<Rect>& rect = placement.controls[id];
    // Controls with no place, or with no window of their own, are skipped.
    if (rect && windows_[id] != nullptr)
      ::MoveWindow(windows_[id], rect->left, rect->top, rect->width, rect->height, TRUE);
  }
  // A null view is allowed; then only the controls are moved.
  if (textView != nullptr) {
    const Rect& view = placement.textView;
    ::MoveWindow(textView, view.left, view.top, view.width, view.height, TRUE);
  }
}

std::optional<ControlId> FormControls::ControlOf(HWND window) const {
  if (window == nullptr) return std::nullopt;
  // The null check above keeps windowless entries from matching.
  for (ControlId id : AllOf<ControlId>()) {
    if (windows_[id] == window) return id;
  }
  return std::nullopt;
}

void FormControls::SetVisible(ControlId id, bool visible) {
  shown_[id] = visible;
  // Tool buttons are shown or hidden through the tool bar; SW_SHOWNA shows a window without
  // activating it.
  if (const std::optional<ActionId> button = ToolButtonAction(id)) {
    toolBar_.ShowButton(*button, visible);
  } else if (windows_[id] != nullptr) {
    ::ShowWindow(windows_[id], visible ? SW_SHOWNA : SW_HIDE);
  }
}

void FormControls::SetEnabled(ControlId id, bool enabled) {
  enabled_[id] = enabled;
  if (const std::optional<ActionId> button = ToolButtonAction(id)) {
    toolBar_.EnableButton(*button, enabled);
  } else if (windows_[id] != nullptr) {
    ::EnableWindow(windows_[id], enabled);
  }
}

void FormControls::Refresh(ControlId id) {
  if (id == ControlId::cbAutoScroll) {
    checked_[id] = ::SendMessageW(windows_[id], BM_GETCHECK, 0, 0) == BST_CHECKED;
  } else if (IsList(id)) {
    // CB_GETCURSEL returns CB_ERR (-1) when nothing is selected, so -1 is the cached value for no
    // selection.
    itemIndex_[id] = static_cast<int>(::SendMessageW(windows_[id], CB_GETCURSEL, 0, 0));
  }
}

void FormControls::SetChecked(ControlId id, bool checked) {
  // Only the one check box has a check state; other ids are ignored and leave the cache unchanged.
  if (id != ControlId::cbAutoScroll) return;
  ::SendMessageW(windows_[id], BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  checked_[id] = checked;
}

bool FormControls::Checked(ControlId id) const {
  return checked_[id];
}

void FormControls::SetItems(ControlId id, const std::vector<std::u16string>& items) {
  if (!IsList(id)) return;
  HWND list = windows_[id];
  ::SendMessageW(list, CB_RESETCONTENT, 0, 0);
  // CB_RESETCONTENT also clears the selection, so the cache is set to match.
  itemIndex_[id] = -1;
  for (const std::u16string& item : items)
    ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WidePtr(item)));
}

std::vector<std::u16string> FormControls::Items(ControlId id) const {
  std::vector<std::u16string> items;
  if (!IsList(id)) return items;
  HWND list = windows_[id];
  // A CB_ERR count is negative, so the loop does not run and the result is empty.
  const auto count = ::SendMessageW(list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const auto length = ::SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    // The buffer gets one extra character for the terminator; a CB_ERR length counts as zero.
    std::wstring text(static_cast<std::size_t>(std::max<LRESULT>(0, length)) + 1, L'\0');
    const auto copied =
        ::SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    // The string is cut to the characters actually copied, which drops the terminator.
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(0, copied)));
    items.emplace_back(U16(text));
  }
  return items;
}

void FormControls::SetItemIndex(ControlId id, int index) {
  if (!IsList(id)) return;
  ::SendMessageW(windows_[id], CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  Refresh(id);  // an index past the items selects nothing
}

int FormControls::ItemIndex(ControlId id) const {
  // Any id that is not a list reads as no selection.
  return IsList(id) ? itemIndex_[id] : -1;
}

void FormControls::SetText(ControlId id, std::u16string_view text) {
  if (windows_[id] != nullptr) ::SetWindowTextW(windows_[id], WideString(text).c_str());
}

std::u16string FormControls::Text(ControlId id) const {
  HWND control = windows_[id];
  if (control == nullptr) return {};
  // The length plus one makes room for the terminator; the resize keeps the count GetWindowTextW
  // returns, which excludes it, so an empty control gives an empty string.
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return std::u16string(U16(text));
}

}  // namespace lorvane::win32
