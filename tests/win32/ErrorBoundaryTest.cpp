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
#include "OwnDialogs.h"
#include "TimerWindow.h"
#include "WideText.h"

namespace lorvane::win32 {
namespace {

struct SeenBox {
  std::wstring title;
  std::wstring text;
};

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

TEST(ErrorBoundaryTest, ShowsTheErrorInABoxWhileTicksGoOn) {
  std::vector<SeenBox> seen;
  int ticksWhileOpen = 0;
  TimerWindow window([&] {
    if (HWND box = FindOwnDialog(); box != nullptr && ++ticksWhileOpen == 5) seen.push_back(Close(box));
  });
  ErrorBoundary boundary(window.Handle());

  const bool finished = boundary.Run([] { throw Error(u"Порт занят другой программой."); });

  EXPECT_FALSE(finished);
  EXPECT_GE(ticksWhileOpen, 5);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, ProgramTitle());
  EXPECT_EQ(seen[0].text, L"Порт занят другой программой.");
  EXPECT_EQ(FindOwnDialog(), nullptr);
}

TEST(ErrorBoundaryTest, ATickThatFailsWhileABoxIsOpenShowsItsOwnBox) {
  // As with auto-connect on an unplugged board: each failing tick adds a box over the last one.
  ErrorBoundary* boundary = nullptr;
  std::vector<SeenBox> seen;
  std::vector<std::wstring> failures;
  int failing = 0;
  TimerWindow window([&] {
    HWND box = FindOwnDialog();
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
  EXPECT_EQ(FindOwnDialog(), nullptr);
}

TEST(ErrorBoundaryTest, AHandlerThatSucceedsShowsNothing) {
  TimerWindow window([] {});
  ErrorBoundary boundary(window.Handle());
  int calls = 0;
  EXPECT_TRUE(boundary.Run([&] { ++calls; }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(FindOwnDialog(), nullptr);
}

}  // namespace
}  // namespace lorvane::win32
