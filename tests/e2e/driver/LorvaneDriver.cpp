// Works Lorvane's main window from another process through window messages, for the end-to-end tests.
//
//   lorvane-driver find                                 prints the main window's handle
//   lorvane-driver find-all                             prints the handles of every main window, one a line
//   lorvane-driver post-hook WPARAM LPARAM              posts the upload hook's message as the hook would
//   lorvane-driver wait-window SECONDS                  waits for the main window
//   lorvane-driver command ACTION                       posts an action's command (aConnect, aClear, ...)
//   lorvane-driver link LINK                            posts a web link's command (nSite, nForum, ...)
//   lorvane-driver select CONTROL INDEX                 selects a list item as the user would
//   lorvane-driver click CONTROL                        clicks a button or check box
//   lorvane-driver gettext CONTROL|FSyn                 prints a control's text
//   lorvane-driver settext CONTROL TEXT                 sets an edit box's text (it reports the change)
//   lorvane-driver wait-text CONTROL TEXT SECONDS       waits until the text contains TEXT
//   lorvane-driver wait-no-text CONTROL TEXT SECONDS    waits until the text does not contain TEXT
//   lorvane-driver wait-equals CONTROL TEXT SECONDS     waits until the text is exactly TEXT
//   lorvane-driver wait-line-count COUNT SECONDS        prints "watching" once it watches, then waits
//                                                       until the view has COUNT lines or more,
//                                                       watching without a pause, and prints the
//                                                       count and the largest rise seen at once
//   lorvane-driver linecount FSyn                       prints the view's line count and text length
//   lorvane-driver watch-length CONTROL SECONDS MS      asks for the text length every MS ms for SECONDS;
//                                                       prints "TIME LENGTH" at the start and at every
//                                                       change, then "polls N"
//   lorvane-driver state                                prints every control's state as JSON (with
//                                                       each control's screen position)
//   lorvane-driver find-box TITLE SECONDS               waits for a message box, prints its text
//   lorvane-driver close-box TITLE                      presses OK in that message box
//   lorvane-driver clipboard                            prints the clipboard's text
//   lorvane-driver clear-clipboard                      empties the clipboard
//   lorvane-driver tips                                 prints the texts of the tooltips showing
//   lorvane-driver focus                                prints the name of the control with the focus
//   lorvane-driver menu-depth                           prints how deep the keyboard is in the menus: 0 out
//                                                       of them, 1 on the menu bar, 2 in a drop-down, ...
//   lorvane-driver resize WIDTH HEIGHT                  sizes the main window, prints the size it took
//   lorvane-driver close                                asks the main window to close
//   lorvane-driver placement                            prints the main window's bounds, its restored
//                                                       bounds and whether it is maximised, as JSON
//   lorvane-driver place LEFT TOP WIDTH HEIGHT          moves and sizes the main window
//   lorvane-driver maximize | minimize | restore        as the window menu's Maximize, Minimize and Restore
//   lorvane-driver count-boxes TITLE                    prints how many message boxes with TITLE show
//   lorvane-driver close-boxes TITLE                    presses OK in every one of them: a box opened
//                                                       inside another's loop must go first, so one at
//                                                       a time would wait on the order
//   lorvane-driver dialog SECONDS                       waits for a dialog of the program that takes input (a
//                                                       modal dialog, or the box in front of one); prints its
//                                                       title
//   lorvane-driver wait-no-dialog SECONDS               waits until the program shows no dialog
//   lorvane-driver dialog-text ID|filename              prints the text of that dialog's control (filename:
//                                                       the save dialog's file name box)
//   lorvane-driver dialog-set ID|filename TEXT          sets that control's text
//   lorvane-driver dialog-press ID                      clicks that dialog's button (1 OK, 2 Cancel, 6 Yes)
//   lorvane-driver dialog-rect ID                       prints that control's screen rectangle: LEFT TOP
//                                                       WIDTH HEIGHT
//   lorvane-driver wait-gone SECONDS                    waits until the main window is gone
//   lorvane-driver hold-file PATH RELEASE SECONDS       opens PATH sharing it with nobody, prints "held", and
//                                                       keeps it so until the file RELEASE exists
//   lorvane-driver --desktop NAME COMMAND ...           the same on a Wine virtual desktop
//   lorvane-driver --window HANDLE COMMAND ...          the same on the main window HANDLE (from find-all),
//                                                       when more than one program runs
//
// Texts are printed as UTF-8; TEXT arguments are taken as UTF-8. TIME is QueryPerformanceCounter in
// seconds, which Wine takes from the host's CLOCK_MONOTONIC_RAW, so Linux programs can set their own
// readings beside it. Exit code 0 on success, 1 when a wait runs out or a window is missing, 2 on a
// usage error.
#include <windows.h>
// commctrl.h and shellapi.h need the types of windows.h.
#include <commctrl.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "CommandIds.h"
#include "HookNames.h"
#include "MainFormLayout.h"
#include "Utf.h"
#include "WideText.h"

namespace {

using lorvane::ActionId;
using lorvane::ControlId;
using namespace lorvane::win32;

void Print(std::u16string_view text) {
  const std::string utf8 = lorvane::Utf16ToUtf8(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}
void PrintLine(std::u16string_view text) {
  Print(text);
  Print(u"\n");
}

std::u16string FromUtf8(const char* text) {
  return lorvane::Utf8ToUtf16(text);
}

// Set by --window; otherwise the window is the one the class lookup finds, as the upload hook finds it.
HWND chosenWindow = nullptr;

HWND MainWindow() {
  if (chosenWindow != nullptr) return ::IsWindow(chosenWindow) ? chosenWindow : nullptr;
  return ::FindWindowW(lorvane::kMonitorWindowClass, nullptr);
}

struct ChildSearch {
  int id;
  HWND found;
};

HWND FindChild(HWND parent, int id) {
  ChildSearch search{id, nullptr};
  ::EnumChildWindows(
      parent,
      [](HWND child, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<ChildSearch*>(param);
        if (::GetDlgCtrlID(child) == s->id) {
          s->found = child;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool ControlByName(std::string_view name, ControlId& id) {
  for (const lorvane::ControlInfo& info : lorvane::AllControls()) {
    if (info.name == name) {
      id = info.id;
      return true;
    }
  }
  return false;
}

int ControlWindowId(std::string_view name) {
  if (name == "FSyn") return kTextViewId;
  ControlId id{};
  return ControlByName(name, id) ? ControlCommand(id) : -1;
}

std::u16string WindowText(HWND window) {
  // WM_GETTEXT rather than GetWindowText: the latter does not ask windows of another process.
  const auto length = ::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const auto copied = ::SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(copied));
  return std::u16string(U16(text));
}

std::u16string ListItem(HWND list, LRESULT index) {
  if (index < 0) return {};
  const auto length = ::SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const auto copied =
      ::SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(copied < 0 ? 0 : copied));
  return std::u16string(U16(text));
}

std::u16string JsonString(std::u16string_view text) {
  std::u16string out = u"\"";
  for (char16_t c : text) {
    if (c == u'"' || c == u'\\') {
      out += u'\\';
      out += c;
    } else if (c < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
      out += FromUtf8(buffer);
    } else {
      out += c;
    }
  }
  return out + u"\"";
}

std::u16string Bool(bool value) {
  return value ? u"true" : u"false";
}

bool OwnStyleVisible(HWND window) {
  return (::GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

int State() {
  HWND main = MainWindow();
  if (main == nullptr) return 1;
  POINT client{0, 0};
  ::ClientToScreen(main, &client);
  std::u16string json = u"{\"caption\":" + JsonString(WindowText(main)) + u",\"clientLeft\":" +
                        FromUtf8(std::to_string(client.x).c_str()) + u",\"clientTop\":" +
                        FromUtf8(std::to_string(client.y).c_str()) + u",\"controls\":{";
  bool first = true;
  HWND toolBar = FindChild(main, ControlCommand(ControlId::ToolBar));
  for (const lorvane::ControlInfo& info : lorvane::AllControls()) {
    std::u16string entry;
    if (info.id == ControlId::ConnectButton || info.id == ControlId::DisconnectButton) {
      const int command =
          ActionCommand(info.id == ControlId::ConnectButton ? ActionId::aConnect : ActionId::aDisconnect);
      entry = u"{\"visible\":" + Bool(::SendMessageW(toolBar, TB_ISBUTTONHIDDEN, command, 0) == 0) +
              u",\"enabled\":" + Bool(::SendMessageW(toolBar, TB_ISBUTTONENABLED, command, 0) != 0) + u"}";
    } else {
      HWND control = FindChild(main, ControlCommand(info.id));
      if (control == nullptr) continue;
      RECT bounds{};
      ::GetWindowRect(control, &bounds);
      entry = u"{\"visible\":" + Bool(OwnStyleVisible(control)) + u",\"showing\":" +
              Bool(::IsWindowVisible(control) != FALSE) + u",\"enabled\":" +
              Bool(::IsWindowEnabled(control) != FALSE) + u",\"left\":" +
              FromUtf8(std::to_string(bounds.left).c_str()) + u",\"top\":" +
              FromUtf8(std::to_string(bounds.top).c_str());
      if (!info.items.empty() || info.id == ControlId::cbPort) {
        const auto index = ::SendMessageW(control, CB_GETCURSEL, 0, 0);
        entry += u",\"index\":" + FromUtf8(std::to_string(index).c_str()) + u",\"item\":" +
                 JsonString(ListItem(control, index)) + u",\"items\":[";
        const auto count = ::SendMessageW(control, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) entry += (i ? u"," : u"") + JsonString(ListItem(control, i));
        entry += u"]";
      } else if (info.id == ControlId::cbAutoScroll) {
        entry += u",\"checked\":" + Bool(::SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED);
      } else if (info.id == ControlId::eData || info.id == ControlId::bSend) {
        entry += u",\"text\":" + JsonString(WindowText(control));
      }
      entry += u"}";
    }
    json += (first ? u"" : u",") + JsonString(FromUtf8(std::string(info.name).c_str())) + u":" + entry;
    first = false;
  }
  json += u"},\"actions\":{";
  first = true;
  for (const lorvane::ActionInfo& info : lorvane::AllActions()) {
    const int command = ActionCommand(info.id);
    const LRESULT tbState = ::SendMessageW(toolBar, TB_GETSTATE, command, 0);
    const UINT menuState = ::GetMenuState(::GetMenu(main), command, MF_BYCOMMAND);
    // Wine answers menu questions only inside the menu's own process: null then.
    const bool menuKnown = menuState != 0xFFFFFFFF;
    json += (first ? u"" : u",") + JsonString(FromUtf8(std::string(info.name).c_str())) +
            u":{\"menuChecked\":" + (menuKnown ? Bool(menuState & MF_CHECKED) : u"null") +
            u",\"menuEnabled\":" + (menuKnown ? Bool(!(menuState & (MF_GRAYED | MF_DISABLED))) : u"null") +
            u",\"buttonChecked\":" + Bool(tbState != -1 && (tbState & TBSTATE_CHECKED)) +
            u",\"buttonEnabled\":" + Bool(tbState != -1 && (tbState & TBSTATE_ENABLED)) + u"}";
    first = false;
  }
  HWND view = FindChild(main, kTextViewId);
  RECT rect{};
  if (view != nullptr) ::GetWindowRect(view, &rect);
  auto number = [](long long value) { return FromUtf8(std::to_string(value).c_str()); };
  json += u"},\"view\":{\"showing\":" + Bool(view != nullptr && ::IsWindowVisible(view)) + u",\"left\":" +
          number(rect.left) + u",\"top\":" + number(rect.top) + u",\"width\":" +
          number(rect.right - rect.left) + u",\"height\":" + number(rect.bottom - rect.top) +
          u",\"firstVisibleLine\":" + number(view ? ::SendMessageW(view, EM_GETFIRSTVISIBLELINE, 0, 0) : -1) +
          u",\"lineCount\":" + number(view ? ::SendMessageW(view, EM_GETLINECOUNT, 0, 0) : -1) +
          u",\"textLength\":" + number(view ? ::SendMessageW(view, WM_GETTEXTLENGTH, 0, 0) : -1) + u"}}";
  PrintLine(json);
  return 0;
}

template <typename Condition>
bool WaitFor(double seconds, Condition condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// The first box with `title` that comes after `after` in the system's window order (all when null).
HWND FindBox(std::u16string_view title, HWND after = nullptr) {
  struct Search {
    std::u16string_view title;
    HWND after;
    HWND found;
  } search{title, after, nullptr};
  ::EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        wchar_t className[64] = {};
        ::GetClassNameW(window, className, 64);
        if (s->after != nullptr) {
          if (window == s->after) s->after = nullptr;
          return TRUE;
        }
        if (std::wstring_view(className) == L"#32770" && ::IsWindowVisible(window) &&
            WindowText(window) == s->title) {
          s->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::u16string BoxText(HWND box) {
  // The message text is the box's static control with id 0xFFFF.
  HWND text = ::GetDlgItem(box, 0xFFFF);
  return text != nullptr ? WindowText(text) : std::u16string();
}

double Seconds(const LARGE_INTEGER& counter) {
  static const double frequency = [] {
    LARGE_INTEGER f{};
    ::QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  return static_cast<double>(counter.QuadPart) / frequency;
}

// Only the length crosses the process boundary, so a poll costs the watched program the same however
// long its text has grown; what a poll every millisecond adds up to, the stream benchmark prints.
int WatchLength(HWND control, double seconds, int intervalMs) {
  LARGE_INTEGER start{};
  ::QueryPerformanceCounter(&start);
  const double end = Seconds(start) + seconds;
  LRESULT last = -1;
  long long polls = 0;
  for (;;) {
    const LRESULT length = ::SendMessageW(control, WM_GETTEXTLENGTH, 0, 0);
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    ++polls;
    if (length != last) {
      std::printf("%.7f %lld\n", Seconds(now), static_cast<long long>(length));
      std::fflush(stdout);
      last = length;
    }
    if (Seconds(now) >= end) break;
    ::Sleep(static_cast<DWORD>(intervalMs));
  }
  std::printf("polls %lld\n", polls);
  return 0;
}

// A dialog of the program that takes input: a visible, enabled #32770 window of its process. A box
// in front of a dialog disables the dialog, so the box is the one found.
HWND ActiveDialog(HWND main) {
  struct Search {
    DWORD process;
    HWND found;
  } search{0, nullptr};
  ::GetWindowThreadProcessId(main, &search.process);
  ::EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD process = 0;
        ::GetWindowThreadProcessId(window, &process);
        wchar_t className[64] = {};
        ::GetClassNameW(window, className, 64);
        if (process == s->process && std::wstring_view(className) == L"#32770" && ::IsWindowVisible(window) &&
            ::IsWindowEnabled(window)) {
          s->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A control of a dialog by its numeric id; "filename" is the save dialog's file name box: a combo
// box with an edit (cmb13), or an edit of its own (edt1) in older dialogs.
HWND DialogControl(HWND dialog, const char* id) {
  if (std::string_view(id) == "filename") {
    // A combo box's own text is its edit's.
    if (HWND combo = ::GetDlgItem(dialog, 0x47C)) return combo;
    return ::GetDlgItem(dialog, 0x480);
  }
  return ::GetDlgItem(dialog, std::atoi(id));
}

int Usage() {
  std::fputs("usage: lorvane-driver COMMAND [ARGS...]; see the source's head\n", stderr);
  return 2;
}

HWND ControlOrFail(HWND main, const char* name) {
  const int id = ControlWindowId(name);
  if (id < 0) {
    std::fprintf(stderr, "unknown control %s\n", name);
    return nullptr;
  }
  HWND control = FindChild(main, id);
  if (control == nullptr) std::fprintf(stderr, "control %s not found\n", name);
  return control;
}

}  // namespace

int main() {
  // Texts go out byte for byte: the C runtime would otherwise turn every LF into CR LF.
  _setmode(_fileno(stdout), _O_BINARY);
  // The arguments as UTF-16: main's char arguments come in the ANSI code page, which loses Cyrillic.
  int argc = 0;
  wchar_t** wideArgv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(lorvane::Utf16ToUtf8(U16(wideArgv[i])));
  ::LocalFree(wideArgv);
  std::vector<char*> argvStorage;
  for (std::string& argument : arguments) argvStorage.push_back(argument.data());
  char** argv = argvStorage.data();
  // --desktop NAME: work on the windows of a Wine virtual desktop (explorer /desktop=NAME), which
  // window lookups from the default desktop do not see.
  if (argc >= 3 && std::string_view(argv[1]) == "--desktop") {
    // The desktop appears with its first window, which may still be on its way.
    HDESK desktop = nullptr;
    WaitFor(30, [&] {
      return (desktop = ::OpenDesktopW(WidePtr(FromUtf8(argv[2])), 0, FALSE, GENERIC_ALL)) != nullptr;
    });
    if (desktop == nullptr || !::SetThreadDesktop(desktop)) {
      std::fprintf(stderr, "desktop %s not available\n", argv[2]);
      return 1;
    }
    argv += 2;
    argc -= 2;
  }
  if (argc >= 3 && std::string_view(argv[1]) == "--window") {
    chosenWindow = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::strtoull(argv[2], nullptr, 16)));
    argv += 2;
    argc -= 2;
  }
  if (argc < 2) return Usage();
  const std::string_view command = argv[1];
  auto arg = [&](int i) -> const char* { return i < argc ? argv[i] : ""; };

  if (command == "wait-window") {
    return WaitFor(std::atof(arg(2)), [] { return MainWindow() != nullptr; }) ? 0 : 1;
  }
  if (command == "wait-gone") {
    return WaitFor(std::atof(arg(2)), [] { return MainWindow() == nullptr; }) ? 0 : 1;
  }
  if (command == "find-box") {
    const std::u16string title = FromUtf8(arg(2));
    HWND box = nullptr;
    if (!WaitFor(std::atof(arg(3)), [&] { return (box = FindBox(title)) != nullptr; })) return 1;
    PrintLine(BoxText(box));
    return 0;
  }
  if (command == "clipboard") {
    std::u16string text;
    if (::OpenClipboard(nullptr)) {
      if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const char16_t*>(::GlobalLock(data))) {
          text = chars;
          ::GlobalUnlock(data);
        }
      }
      ::CloseClipboard();
    }
    Print(text);
    return 0;
  }
  if (command == "clear-clipboard") {
    if (!::OpenClipboard(nullptr)) return 1;
    ::EmptyClipboard();
    ::CloseClipboard();
    return 0;
  }
  if (command == "tips") {
    // The texts of the tooltips that show now, one a line.
    ::EnumWindows(
        [](HWND window, LPARAM) -> BOOL {
          wchar_t className[64] = {};
          ::GetClassNameW(window, className, 64);
          if (std::wstring_view(className) == TOOLTIPS_CLASSW && ::IsWindowVisible(window)) {
            PrintLine(WindowText(window));
          }
          return TRUE;
        },
        0);
    return 0;
  }
  if (command == "count-boxes") {
    const std::u16string title = FromUtf8(arg(2));
    int count = 0;
    for (HWND box = FindBox(title, nullptr); box != nullptr; box = FindBox(title, box)) ++count;
    std::printf("%d\n", count);
    return 0;
  }
  if (command == "hold-file") {
    const std::wstring path = WideString(FromUtf8(arg(2)));
    const std::wstring release = WideString(FromUtf8(arg(3)));
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    PrintLine(u"held");
    const bool released = WaitFor(
        std::atof(arg(4)), [&] { return ::GetFileAttributesW(release.c_str()) != INVALID_FILE_ATTRIBUTES; });
    ::CloseHandle(file);
    return released ? 0 : 1;
  }
  if (command == "close-boxes") {
    const std::u16string title = FromUtf8(arg(2));
    for (HWND box = FindBox(title, nullptr); box != nullptr; box = FindBox(title, box))
      ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return 0;
  }
  if (command == "close-box") {
    HWND box = FindBox(FromUtf8(arg(2)));
    if (box == nullptr) return 1;
    ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return 0;
  }

  if (command == "find-all") {
    ::EnumWindows(
        [](HWND window, LPARAM) -> BOOL {
          wchar_t className[16] = {};
          ::GetClassNameW(window, className, 16);
          if (std::wstring_view(className) == lorvane::kMonitorWindowClass)
            std::printf("%p\n", static_cast<void*>(window));
          return TRUE;
        },
        0);
    return 0;
  }

  HWND main = MainWindow();
  if (main == nullptr) {
    std::fputs("main window not found\n", stderr);
    return 1;
  }
  if (command == "find") {
    std::printf("%p\n", static_cast<void*>(main));
    return 0;
  }
  if (command == "state") return State();
  if (command == "dialog" || command == "wait-no-dialog") {
    HWND dialog = nullptr;
    const bool present = command == "dialog";
    if (!WaitFor(std::atof(arg(2)), [&] { return ((dialog = ActiveDialog(main)) != nullptr) == present; }))
      return 1;
    if (present) PrintLine(WindowText(dialog));
    return 0;
  }
  if (command == "dialog-text" || command == "dialog-set" || command == "dialog-press" ||
      command == "dialog-rect") {
    HWND dialog = ActiveDialog(main);
    HWND control = dialog != nullptr ? DialogControl(dialog, arg(2)) : nullptr;
    if (control == nullptr) {
      std::fprintf(stderr, "no dialog control %s\n", arg(2));
      return 1;
    }
    if (command == "dialog-text") {
      PrintLine(WindowText(control));
    } else if (command == "dialog-set") {
      const std::wstring text = WideString(FromUtf8(arg(3)));
      ::SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    } else if (command == "dialog-press") {
      // Posted: the dialog's answer may start another modal loop, which must not hold this process up.
      ::PostMessageW(control, BM_CLICK, 0, 0);
    } else {
      RECT rect{};
      ::GetWindowRect(control, &rect);
      std::printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    }
    return 0;
  }
  if (command == "focus") {
    // The control that has the keyboard focus, by name.
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(main, nullptr), &info);
    const int id = info.hwndFocus != nullptr ? ::GetDlgCtrlID(info.hwndFocus) : 0;
    std::string name = id == kTextViewId ? "FSyn" : "";
    for (const lorvane::ControlInfo& control : lorvane::AllControls()) {
      if (ControlCommand(control.id) == id) name = std::string(control.name);
    }
    std::printf("%s\n", name.c_str());
    return 0;
  }
  if (command == "menu-depth") {
    const DWORD thread = ::GetWindowThreadProcessId(main, nullptr);
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!::GetGUIThreadInfo(thread, &info)) return 1;
    int depth = 0;
    if (info.flags & GUI_INMENUMODE) {
      depth = 1;
      ::EnumThreadWindows(
          thread,
          [](HWND window, LPARAM param) -> BOOL {
            wchar_t className[16] = {};
            ::GetClassNameW(window, className, 16);
            if (std::wstring_view(className) == L"#32768" && ::IsWindowVisible(window))
              ++*reinterpret_cast<int*>(param);
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&depth));
    }
    std::printf("%d\n", depth);
    return 0;
  }
  if (command == "resize") {
    ::SetWindowPos(main, nullptr, 0, 0, std::atoi(arg(2)), std::atoi(arg(3)),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT rect{};
    ::GetWindowRect(main, &rect);
    std::printf("%ld %ld\n", rect.right - rect.left, rect.bottom - rect.top);
    return 0;
  }
  if (command == "post-hook") {
    const UINT message = ::RegisterWindowMessageW(lorvane::kHookUploadMessageName);
    ::PostMessageW(main, message, static_cast<WPARAM>(std::strtoull(arg(2), nullptr, 0)),
                   static_cast<LPARAM>(std::strtoll(arg(3), nullptr, 0)));
    return 0;
  }
  if (command == "close") {
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    return 0;
  }
  if (command == "placement") {
    RECT rect{};
    ::GetWindowRect(main, &rect);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    ::GetWindowPlacement(main, &placement);
    const RECT& normal = placement.rcNormalPosition;
    std::printf(
        "{\"bounds\":[%ld,%ld,%ld,%ld],\"normal\":[%ld,%ld,%ld,%ld],\"maximized\":%s,\"minimized\":%s,"
        "\"visible\":%s}\n",
        rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, normal.left, normal.top,
        normal.right - normal.left, normal.bottom - normal.top, ::IsZoomed(main) ? "true" : "false",
        ::IsIconic(main) ? "true" : "false", ::IsWindowVisible(main) ? "true" : "false");
    return 0;
  }
  if (command == "place") {
    ::SetWindowPos(main, nullptr, std::atoi(arg(2)), std::atoi(arg(3)), std::atoi(arg(4)), std::atoi(arg(5)),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
  }
  if (command == "maximize" || command == "minimize" || command == "restore") {
    const WPARAM which = command == "maximize"   ? SC_MAXIMIZE
                         : command == "minimize" ? SC_MINIMIZE
                                                 : SC_RESTORE;
    ::PostMessageW(main, WM_SYSCOMMAND, which, 0);
    return 0;
  }
  if (command == "command") {
    for (const lorvane::ActionInfo& info : lorvane::AllActions()) {
      if (info.name == arg(2)) {
        // Posted: the handler may open a modal box, which must not hold this process up.
        ::PostMessageW(main, WM_COMMAND, MAKEWPARAM(ActionCommand(info.id), 0), 0);
        return 0;
      }
    }
    std::fprintf(stderr, "unknown action %s\n", arg(2));
    return 2;
  }
  if (command == "link") {
    for (const lorvane::LinkInfo& info : lorvane::AllLinks()) {
      if (info.name == arg(2)) {
        ::PostMessageW(main, WM_COMMAND, MAKEWPARAM(LinkCommand(info.id), 0), 0);
        return 0;
      }
    }
    std::fprintf(stderr, "unknown link %s\n", arg(2));
    return 2;
  }
  if (command == "select") {
    HWND list = ControlOrFail(main, arg(2));
    if (list == nullptr) return 1;
    ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(std::atoi(arg(3))), 0);
    ::PostMessageW(::GetParent(list), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(list), CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(list));
    return 0;
  }
  if (command == "click") {
    HWND button = ControlOrFail(main, arg(2));
    if (button == nullptr) return 1;
    ::PostMessageW(button, BM_CLICK, 0, 0);
    return 0;
  }
  if (command == "settext") {
    HWND edit = ControlOrFail(main, arg(2));
    if (edit == nullptr) return 1;
    const std::u16string text = FromUtf8(arg(3));
    ::SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return 0;
  }
  if (command == "wait-line-count") {
    HWND view = ControlOrFail(main, "FSyn");
    if (view == nullptr) return 1;
    const LRESULT wanted = std::atol(arg(2));
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::atof(arg(3)));
    // Without a pause between questions: the view answers between two of its window's messages,
    // so each rise seen is what one of them (a timer tick) added.
    LRESULT count = ::SendMessageW(view, EM_GETLINECOUNT, 0, 0);
    LRESULT largestRise = 0;
    PrintLine(u"watching");
    while (count < wanted && std::chrono::steady_clock::now() < end) {
      const LRESULT now = ::SendMessageW(view, EM_GETLINECOUNT, 0, 0);
      largestRise = std::max(largestRise, now - count);
      count = now;
    }
    PrintLine(FromUtf8((std::to_string(count) + " " + std::to_string(largestRise)).c_str()));
    return count >= wanted ? 0 : 1;
  }
  if (command == "linecount") {
    HWND control = ControlOrFail(main, arg(2));
    if (control == nullptr) return 1;
    std::printf("%lld %lld\n", static_cast<long long>(::SendMessageW(control, EM_GETLINECOUNT, 0, 0)),
                static_cast<long long>(::SendMessageW(control, WM_GETTEXTLENGTH, 0, 0)));
    return 0;
  }
  if (command == "watch-length") {
    HWND control = ControlOrFail(main, arg(2));
    if (control == nullptr) return 1;
    const int intervalMs = std::atoi(arg(4));
    if (intervalMs < 0) return Usage();
    return WatchLength(control, std::atof(arg(3)), intervalMs);
  }
  if (command == "gettext" || command == "wait-text" || command == "wait-no-text" ||
      command == "wait-equals") {
    HWND control = ControlOrFail(main, arg(2));
    if (control == nullptr) return 1;
    if (command == "gettext") {
      Print(WindowText(control));
      return 0;
    }
    const std::u16string wanted = FromUtf8(arg(3));
    std::u16string text;
    const bool ok = WaitFor(std::atof(arg(4)), [&] {
      text = WindowText(control);
      if (command == "wait-text") return text.find(wanted) != std::u16string::npos;
      if (command == "wait-no-text") return text.find(wanted) == std::u16string::npos;
      return text == wanted;
    });
    Print(text);
    return ok ? 0 : 1;
  }
  return Usage();
}
