// Lorvane.exe's entry: start-up steps, the main window and the message loop with its idle handling.
#include <windows.h>
// commctrl.h needs the types of windows.h.
#include <commctrl.h>

#ifdef _MSC_VER
#include <crtdbg.h>
#endif

#include "MainWindow.h"

namespace {

// The upload hook library's binding: registers its message and loads it before the window exists,
// and releases it after the window is gone. Empty until the hook binding is built.
void HookBindingStartUp() {}
void HookBindingShutDown() {}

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

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  HookBindingStartUp();
  EnableLeakReport();

  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&controls);
  lorvane::win32::MainWindow::RegisterWindowClass(instance);

  int exitCode = 0;
  {
    lorvane::win32::MainWindow window(instance);
    if (window.Handle() == nullptr) return 1;
    window.Show(showCommand);
    exitCode = RunMessageLoop(window);
  }
  HookBindingShutDown();
  return exitCode;
}
