// Prints how long the text view control takes to show an added line and to scroll a page, for views of
// growing size: the figures should not grow with the number of lines.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "TextView.h"
#include "TextViewControl.h"

namespace {

using Clock = std::chrono::steady_clock;

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(window, message, wParam, lParam);
}

// Runs what the message loop would run between two ticks: posted work, then painting.
void Settle(HWND window) {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
  ::UpdateWindow(window);
}

double Microseconds(Clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

}  // namespace

int main() {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSW wc{};
  wc.lpfnWndProc = &HostProc;
  wc.hInstance = instance;
  wc.lpszClassName = L"TextViewBenchHost";
  ::RegisterClassW(&wc);
  lorvane::win32::TextViewControl::RegisterWindowClass(instance);
  HWND host = ::CreateWindowExW(0, wc.lpszClassName, L"bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 720,
                                400, nullptr, nullptr, instance, nullptr);
  if (host == nullptr) {
    std::fputs("no display: run under Xvfb\n", stderr);
    return 1;
  }

  std::printf("%10s %18s %18s %18s\n", "lines", "add line+paint us", "page down+paint us",
              "thumb to middle us");
  for (int lines : {0, 10000, 100000, 1000000}) {
    lorvane::TextView model;
    std::u16string text;
    text.reserve(static_cast<std::size_t>(lines) * 40);
    for (int i = 0; i < lines; ++i)
      text += u"Line " + std::u16string(std::to_wstring(i).begin(), std::to_wstring(i).end()) +
              u": the board says hello\r\n";
    model.SetText(text);
    lorvane::win32::TextViewControl control(host, 1, model);
    ::MoveWindow(control.Handle(), 0, 0, 700, 360, TRUE);
    Settle(control.Handle());

    // What a read timer tick does with auto-scroll on: one more line at the end, the caret after it.
    constexpr int kRounds = 200;
    const auto addStart = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
      model.BeginUpdate();
      model.AppendText(u"one more line from the board\r\n");
      model.SetCaretXY({1, model.LineCount()});
      model.EndUpdate();
      Settle(control.Handle());
    }
    const double addUs = Microseconds(Clock::now() - addStart) / kRounds;

    ::SendMessageW(control.Handle(), WM_VSCROLL, SB_TOP, 0);
    const auto pageStart = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
      ::SendMessageW(control.Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
      Settle(control.Handle());
    }
    const double pageUs = Microseconds(Clock::now() - pageStart) / kRounds;

    const auto thumbStart = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
      SCROLLINFO info{};
      info.cbSize = sizeof(info);
      info.fMask = SIF_POS;
      info.nPos = (i % 2 == 0) ? model.LineCount() / 2 : 0;
      ::SetScrollInfo(control.Handle(), SB_VERT, &info, FALSE);
      ::SendMessageW(control.Handle(), WM_VSCROLL, SB_THUMBPOSITION, 0);
      Settle(control.Handle());
    }
    const double thumbUs = Microseconds(Clock::now() - thumbStart) / kRounds;
    std::printf("%10d %18.1f %18.1f %18.1f\n", lines, addUs, pageUs, thumbUs);
  }
  ::DestroyWindow(host);
  return 0;
}
