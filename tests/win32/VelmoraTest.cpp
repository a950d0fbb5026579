// Velmora.dll as its hosts meet it: found beside the program, its hook run on real mouse input in this
// thread.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HookBinding.h"
#include "HookNames.h"
#include "LibraryLoader.h"

namespace lorvane {
namespace {

constexpr wchar_t kChildClass[] = L"VelmoraTestChild";
constexpr RECT kChildRect{44, 34, 52, 46};  // over part of the Upload button, clear of its edges

struct Post {
  WPARAM wParam;
  LPARAM lParam;
};

// What the windows of this thread received; one at a time, reached from the window procedures.
struct Received {
  UINT uploadMessage = 0;
  std::vector<std::pair<HWND, UINT>> presses;  // button downs and ups, by window
  std::vector<Post> posts;                     // the upload message, by the monitor window
  int strays = 0;                              // the upload message without a window
};
Received* received = nullptr;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK)
    received->presses.emplace_back(window, message);
  if (message == received->uploadMessage && message != 0) received->posts.push_back({wParam, lParam});
  return ::DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeWindow(const wchar_t* className, HWND parent, const RECT& rect) {
  const DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
  return ::CreateWindowExW(0, className, L"", style, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

class VelmoraTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const wchar_t* name : {kIdeWindowClass, kMonitorWindowClass, kChildClass}) {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof(wc);
      wc.lpfnWndProc = RecordingProc;
      wc.hInstance = ::GetModuleHandleW(nullptr);
      wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
      wc.lpszClassName = name;
      ::RegisterClassExW(&wc);
    }
  }

  VelmoraTest() {
    received = &state;
    state.uploadMessage = hook->UploadMessage();
    frame = MakeWindow(kIdeWindowClass, nullptr, {100, 100, 400, 300});
    child = MakeWindow(kChildClass, frame, kChildRect);
    monitor = MakeWindow(kMonitorWindowClass, nullptr, {500, 100, 700, 200});
  }
  ~VelmoraTest() override {
    hook->Del();
    for (HWND window : {monitor, frame}) {
      if (::IsWindow(window)) ::DestroyWindow(window);
    }
    received = nullptr;
  }

  // Clicks `button` at a client point of `window` and returns once the window has had both the press and
  // the release. The hook runs as this thread takes the press from its queue, so whatever it posts is queued
  // by then, and has been handled when this returns.
  void Click(HWND window, POINT point, bool left = true) {
    ::ClientToScreen(window, &point);
    ASSERT_TRUE(::SetCursorPos(point.x, point.y));
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN;
    inputs[1].mi.dwFlags = left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP;
    const std::size_t before = state.presses.size();
    ASSERT_EQ(::SendInput(2, inputs, sizeof(INPUT)), 2u);
    const UINT up = left ? WM_LBUTTONUP : WM_RBUTTONUP;
    const DWORD end = ::GetTickCount() + 10000;
    auto released = [&] {
      for (std::size_t i = before; i < state.presses.size(); ++i) {
        if (state.presses[i] == std::pair(window, up)) return true;
      }
      return false;
    };
    while (!released() && ::GetTickCount() < end) {
      Pump();
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
    Pump();
    ASSERT_TRUE(released()) << "the click never reached its window";
    const UINT down = left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
    EXPECT_EQ(state.presses[before], std::pair(window, down)) << "the window receives the press unchanged";
  }

  void Pump() {
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.hwnd == nullptr && message.message == state.uploadMessage) ++state.strays;
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }

  // Posts since the last call.
  std::vector<Post> TakePosts() { return std::exchange(state.posts, {}); }

  Received state;
  std::unique_ptr<LibraryLoader> loader = CreateSystemLibraryLoader();
  std::unique_ptr<HookBinding> hook = std::make_unique<HookBinding>(*loader);
  HWND frame = nullptr;
  HWND child = nullptr;
  HWND monitor = nullptr;
};

struct ClickCase {
  const char* what;
  bool onChild;
  POINT point;  // in the client area of the window clicked
  bool left;
  bool counts;
};

const ClickCase kClicks[] = {
    {"inside", false, {40, 30}, true, true},
    {"the top left corner", false, {31, 22}, true, true},
    {"the bottom right corner", false, {56, 52}, true, true},
    {"left of the button", false, {30, 30}, true, false},
    {"right of the button", false, {57, 30}, true, false},
    {"above the button", false, {40, 21}, true, false},
    {"below the button", false, {40, 53}, true, false},
    {"a right press inside", false, {40, 30}, false, false},
    // (3, 5) of the child is (47, 39) of the frame, inside the button.
    {"a press on the child over the button", true, {3, 5}, true, false},
};

TEST_F(VelmoraTest, LeftPressesOnTheButtonPostToTheMonitorAndEveryPressGoesOn) {
  ASSERT_TRUE(hook->Usable()) << "Velmora.dll beside the program, with both exports";
  hook->Add();
  for (const ClickCase& c : kClicks) {
    SCOPED_TRACE(c.what);
    Click(c.onChild ? child : frame, c.point, c.left);
    const std::vector<Post> posts = TakePosts();
    ASSERT_EQ(posts.size(), c.counts ? 1u : 0u);
    if (c.counts) {
      EXPECT_EQ(posts[0].wParam, static_cast<WPARAM>(WM_LBUTTONDOWN));
      EXPECT_EQ(posts[0].lParam, 100);
    }
  }
  EXPECT_EQ(state.strays, 0);
}

TEST_F(VelmoraTest, AddInstallsOneHookUntilDelRemovesIt) {
  const POINT inside{40, 30};
  hook->Add();
  hook->Add();
  Click(frame, inside);
  EXPECT_EQ(TakePosts().size(), 1u) << "a second add while installed installs nothing";
  hook->Del();
  Click(frame, inside);
  EXPECT_EQ(TakePosts().size(), 0u);
  hook->Del();
  hook->Add();
  Click(frame, inside);
  EXPECT_EQ(TakePosts().size(), 1u) << "an add after a removal installs again";
}

TEST_F(VelmoraTest, WithoutAMonitorWindowNothingIsPosted) {
  ::DestroyWindow(monitor);
  hook->Add();
  Click(frame, {40, 30});
  EXPECT_EQ(state.strays, 0) << "nothing lands in the clicking thread's own queue";
}

// The loader looks in the program's folder and the system's, never in the current folder or along PATH.
TEST(Win32LibraryLoaderTest, FindsLibrariesBesideTheProgramAndInTheSystemOnly) {
  namespace fs = std::filesystem;
  wchar_t programPath[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, programPath, MAX_PATH);
  const fs::path planted = fs::temp_directory_path() / L"velmora-planted";
  fs::create_directories(planted);
  fs::copy_file(fs::path(programPath).parent_path() / L"Velmora.dll", planted / L"Planted.dll",
                fs::copy_options::overwrite_existing);
  const fs::path previous = fs::current_path();
  fs::current_path(planted);
  const std::wstring path = planted.wstring() + L";" + _wgetenv(L"PATH");
  ::SetEnvironmentVariableW(L"PATH", path.c_str());

  std::unique_ptr<LibraryLoader> loader = CreateSystemLibraryLoader();
  // The ordinary search would take the planted file.
  HMODULE ordinary = ::LoadLibraryW(L"Planted.dll");
  EXPECT_NE(ordinary, nullptr);
  if (ordinary) ::FreeLibrary(ordinary);
  EXPECT_EQ(loader->Load(u"Planted.dll"), nullptr);
  for (const char16_t* name : {u"Velmora.dll", u"user32.dll"}) {
    LibraryHandle library = loader->Load(name);
    EXPECT_NE(library, nullptr) << "loads " << reinterpret_cast<const wchar_t*>(name);
    if (library) loader->Free(library);
  }
  LibraryHandle velmora = loader->Load(u"Velmora.dll");
  ASSERT_NE(velmora, nullptr);
  EXPECT_NE(loader->Resolve(velmora, "VELMORA_ADD"), nullptr);
  EXPECT_EQ(loader->Resolve(velmora, "VelmoraEntry"), nullptr) << "only the two exports are exported";
  loader->Free(velmora);

  fs::current_path(previous);
  fs::remove_all(planted);
}

}  // namespace
}  // namespace lorvane
