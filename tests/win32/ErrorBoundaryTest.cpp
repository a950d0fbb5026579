// The window's error boundary: the error box, and timer ticks that go on (and may fail) while it is open.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Error.h"
#include "ErrorBoundary.h"
#include "ErrorBox.h"
#include "WideText.h"

namespace lorvane::win32 {
namespace {

struct SeenBox {
  std::wstring title;
  std::wstring text;
};

// Finds the message box this thread shows, if any; the newest one when boxes are nested.
HWND FindOwnBox() {
  HWND found = nullptr;
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND window, LPARAM param) -> BOOL {
        wchar_t className[16] = {};
        ::GetClassNameW(window, className, 16);
        if (std::wstring_view(className) == L"#32770" && ::IsWindowVisible(window) &&
            ::IsWindowEnabled(window)) {
          *reinterpret_cast<HWND*>(param) = window;
          return FALSE;  // windows come in z-order: the first box is the newest
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

SeenBox Close(HWND box) {
  SeenBox seen{TextOf(box), TextOf(::GetDlgItem(box, 0xFFFF))};
  ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  return seen;
}

std::wstring ProgramTitle() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return WideString(ErrorBoxTitle(U16(path)));
}

// A visible window with a fast timer whose ticks run `onTick`, as the main window's read timer does.
class TickingWindow {
 public:
  explicit TickingWindow(std::function<void(int)> onTick) : onTick_(std::move(onTick)) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"LorvaneErrorBoundaryTest";
    ::RegisterClassW(&wc);
    window_ = ::CreateWindowExW(0, wc.lpszClassName, L"test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                                200, nullptr, nullptr, wc.hInstance, this);
    ::SetTimer(window_, 1, 20, nullptr);
  }
  ~TickingWindow() { ::DestroyWindow(window_); }
  HWND Handle() const { return window_; }
  int Ticks() const { return ticks_; }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      ::SetWindowLongPtrW(
          window, GWLP_USERDATA,
          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    }
    auto* self = reinterpret_cast<TickingWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_TIMER && self != nullptr) {
      self->onTick_(++self->ticks_);
      return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
  }

  std::function<void(int)> onTick_;
  HWND window_ = nullptr;
  int ticks_ = 0;
};

TEST(ErrorBoundaryTest, ShowsTheErrorInABoxWhileTicksGoOn) {
  std::vector<SeenBox> seen;
  int ticksWhileOpen = 0;
  TickingWindow window([&](int) {
    if (HWND box = FindOwnBox(); box != nullptr && ++ticksWhileOpen == 5) seen.push_back(Close(box));
  });
  ErrorBoundary boundary(window.Handle());

  const bool finished = boundary.Run([] { throw Error(u"Порт занят другой программой."); });

  EXPECT_FALSE(finished);
  EXPECT_GE(ticksWhileOpen, 5);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, ProgramTitle());
  EXPECT_EQ(seen[0].text, L"Порт занят другой программой.");
  EXPECT_EQ(FindOwnBox(), nullptr);
}

TEST(ErrorBoundaryTest, ATickThatFailsWhileABoxIsOpenShowsItsOwnBox) {
  // As with auto-connect on an unplugged board: each failing tick adds a box over the last one.
  ErrorBoundary* boundary = nullptr;
  std::vector<SeenBox> seen;
  std::vector<std::wstring> failures;
  int failing = 0;
  TickingWindow window([&](int) {
    HWND box = FindOwnBox();
    if (box == nullptr) return;
    if (failing < 2) {
      ++failing;
      failures.push_back(L"tick " + std::to_wstring(failing));
      const bool finished = boundary->Run([&] { throw Error(u"Ошибка записи в COM-порт."); });
      failures.push_back(finished ? L"finished" : L"shown");
      return;
    }
    seen.push_back(Close(box));
  });
  ErrorBoundary windowBoundary(window.Handle());
  boundary = &windowBoundary;

  boundary->Run([] { throw std::runtime_error("out of memory"); });

  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].text, L"Ошибка записи в COM-порт.");  // the newest box is closed first
  EXPECT_EQ(seen[1].text, L"Ошибка записи в COM-порт.");
  EXPECT_EQ(seen[2].text, L"out of memory.");  // not the program's own error, shown all the same
  EXPECT_EQ(failures, (std::vector<std::wstring>{L"tick 1", L"tick 2", L"shown", L"shown"}));
  EXPECT_EQ(FindOwnBox(), nullptr);
}

TEST(ErrorBoundaryTest, AHandlerThatSucceedsShowsNothing) {
  TickingWindow window([](int) {});
  ErrorBoundary boundary(window.Handle());
  int calls = 0;
  EXPECT_TRUE(boundary.Run([&] { ++calls; }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(FindOwnBox(), nullptr);
}

}  // namespace
}  // namespace lorvane::win32
