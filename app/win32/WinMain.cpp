// Lorvane.exe's entry: start-up steps, the main window and the message loop with its idle handling.
#include <windows.h>
// commctrl.h needs the types of windows.h.
#include <commctrl.h>

#ifdef _MSC_VER
#include <crtdbg.h>
#endif

#include "HookBinding.h"
#include "MainWindow.h"
#include "SystemServices.h"

namespace {

void EnableLeakReport() {
#ifdef _MSC_VER
  // The debug heap lists leaked blocks at exit; release builds and mingw have no such report.
  _CrtSetDbgFlag(_CrtSetDbgFlag(_CRTDBG_REPORT_FLAG) | _CRTDBG_ALLOC_MEM_DF | _CRTDBG_LEAK_CHECK_DF);
#endif
}

// Runs the loop until WM_QUIT. The presenter's update handlers run each time the queue has run
// empty, as a toolkit's idle event does; every message is offered to the window's filter first.
int RunMessageLoop(lorvane::win32::MainWindow& window) {
  MSG message{};
  for (;;) {
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) return static_cast<int>(message.wParam);
      if (window.PreTranslateMessage(message)) continue;
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    window.OnIdle();
    ::WaitMessage();
  }
}

}  // namespace

// Objects are made in the order of the program's life and go, by scope, in the reverse one: the
// system's services, then the upload hook's binding (its message and library), then the window, which
// is gone, its hook removed, before the library is released.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  EnableLeakReport();
  lorvane::SystemServices system;
  lorvane::HookBinding hook(*system.libraries);

  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&controls);
  lorvane::win32::MainWindow::RegisterWindowClass(instance);

  lorvane::win32::MainWindow window(instance, system, hook);
  if (window.Handle() == nullptr) return 1;
  window.Show(showCommand);
  return RunMessageLoop(window);
}
