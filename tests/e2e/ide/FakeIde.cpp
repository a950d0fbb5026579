// Stands in for the Arduino IDE in the end-to-end tests: a top-level "SunAwtFrame" window with one child
// window, in a process of its own, that reports every mouse press it receives.
//
//   fake-ide [LEFT TOP]     the frame's outer position on the screen (default 300 470)
//
// Prints "ready X Y" once the frame shows, X and Y the screen position of its client area's origin; then one
// line per press, "frame|child left|right|middle X Y", in client coordinates of the window that received it.
// The child covers the client rectangle from (44, 34) to (51, 45), inside the Upload button but clear of its
// edges. Ends when its frame is closed.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "HookNames.h"

namespace {

constexpr wchar_t kChildClass[] = L"FakeIdeChild";
constexpr RECT kChildRect{44, 34, 52, 46};

void Report(HWND window, const char* button, LPARAM lParam) {
  const bool child = ::GetParent(window) != nullptr;
  // Mouse coordinates are signed 16-bit halves of lParam.
  std::printf("%s %s %d %d\n", child ? "child" : "frame", button, static_cast<short>(LOWORD(lParam)),
              static_cast<short>(HIWORD(lParam)));
  std::fflush(stdout);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      Report(window, "left", lParam);
      return 0;
    case WM_RBUTTONDOWN:
      Report(window, "right", lParam);
      return 0;
    case WM_MBUTTONDOWN:
      Report(window, "middle", lParam);
      return 0;
    case WM_DESTROY:
      if (::GetParent(window) == nullptr) ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

void RegisterWindowClass(HINSTANCE instance, const wchar_t* name, int brush) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(brush + 1));
  wc.lpszClassName = name;
  ::RegisterClassExW(&wc);
}

}  // namespace

int main(int argc, char** argv) {
  const int left = argc > 2 ? std::atoi(argv[1]) : 300;
  const int top = argc > 2 ? std::atoi(argv[2]) : 470;
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  RegisterWindowClass(instance, lorvane::kIdeWindowClass, COLOR_WINDOW);
  RegisterWindowClass(instance, kChildClass, COLOR_HIGHLIGHT);

  HWND frame =
      ::CreateWindowExW(0, lorvane::kIdeWindowClass, L"Fake IDE", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, left,
                        top, 360, 240, nullptr, nullptr, instance, nullptr);
  if (frame == nullptr) return 1;
  ::CreateWindowExW(0, kChildClass, L"", WS_CHILD | WS_VISIBLE, kChildRect.left, kChildRect.top,
                    kChildRect.right - kChildRect.left, kChildRect.bottom - kChildRect.top, frame, nullptr,
                    instance, nullptr);
  ::ShowWindow(frame, SW_SHOW);
  ::UpdateWindow(frame);

  POINT origin{0, 0};
  ::ClientToScreen(frame, &origin);
  std::printf("ready %ld %ld\n", origin.x, origin.y);
  std::fflush(stdout);

  MSG message{};
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return 0;
}
