// The save-file and font dialogs, worked from a timer while they are open, as a user would.
#include <gtest/gtest.h>
#include <windows.h>
// dlgs.h needs the types of windows.h.
#include <dlgs.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CommonDialogs.h"
#include "OwnDialogs.h"
#include "TimerWindow.h"
#include "WideText.h"

namespace lorvane::win32 {
namespace {

using Step = std::function<void(HWND dialog)>;

// An owner window whose timer works the dialog open over it: one step a tick, while the dialog's
// own modal loop runs. A dialog still open after every step (a step that did not end it) is
// cancelled, so that a failing test ends.
class DialogOwner {
 public:
  explicit DialogOwner(std::vector<Step> steps) : steps_(std::move(steps)), window_([this] { Tick(); }) {}
  HWND Handle() const { return window_.Handle(); }
  bool AllStepsRan() const { return next_ == steps_.size(); }

 private:
  void Tick() {
    HWND dialog = FindOwnDialog();
    if (dialog == nullptr) return;
    if (next_ < steps_.size())
      steps_[next_++](dialog);
    else
      ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  TimerWindow window_;  // last: its ticks work the steps
};

Step Press(int button) {
  return [button](HWND dialog) {
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, button)));
  };
}

// Chooses the colour list's entry for `color` as the list itself tells its parent of a choice.
Step PickColor(COLORREF color) {
  return [color](HWND dialog) {
    HWND list = ::GetDlgItem(dialog, cmb4);
    const auto count = ::SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      if (static_cast<COLORREF>(::SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == color) {
        ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(cmb4, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        return;
      }
    }
    ADD_FAILURE() << "no colour " << std::hex << color << " in the list";
  };
}

// The save dialog's file name box: a combo box with an edit, or an edit of its own.
HWND FileNameBox(HWND dialog) {
  if (HWND combo = ::GetDlgItem(dialog, cmb13)) return combo;
  return ::GetDlgItem(dialog, edt1);
}

std::wstring TempFolder() {
  wchar_t path[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, path);
  return path;
}

FontInfo StartFont() {
  FontInfo font;
  font.name = u"Courier New";
  font.size = 12;
  font.bold = true;
  font.italic = true;
  font.underline = true;
  font.charset = 204;  // RUSSIAN_CHARSET
  return font;
}

TEST(CommonDialogsTest, FontDialogKeepsASystemColourUnlessTheUserPicksOne) {
  const struct {
    const char* name;
    std::vector<Step> steps;
    std::optional<ColorValue> color;  // nothing: cancelled
  } cases[] = {
      {"confirmed untouched", {Press(IDOK)}, kClWindowText},
      {"red picked", {PickColor(RGB(255, 0, 0)), Press(IDOK)}, 0x000000FFu},
      // Black is what the system colour shows as; picked, it is black for good.
      {"the shown colour picked",
       {PickColor(::GetSysColor(COLOR_WINDOWTEXT)), Press(IDOK)},
       ::GetSysColor(COLOR_WINDOWTEXT)},
      {"red picked, then cancelled", {PickColor(RGB(255, 0, 0)), Press(IDCANCEL)}, std::nullopt},
  };
  for (const auto& c : cases) {
    DialogOwner owner(c.steps);
    const std::optional<FontInfo> chosen = CommonDialogs(owner.Handle()).AskFont(StartFont());
    EXPECT_TRUE(owner.AllStepsRan()) << c.name;
    ASSERT_EQ(chosen.has_value(), c.color.has_value()) << c.name;
    if (!chosen) continue;
    EXPECT_EQ(chosen->color, *c.color) << c.name;
    // Every other attribute went in and came back out.
    EXPECT_EQ(chosen->name, u"Courier New") << c.name;
    EXPECT_EQ(chosen->size, 12) << c.name;
    EXPECT_TRUE(chosen->bold && chosen->italic && chosen->underline && !chosen->strikeOut) << c.name;
    EXPECT_EQ(chosen->charset, 204) << c.name;
  }
}

TEST(CommonDialogsTest, SaveDialogStartsFromTheGivenNameAndAddsTheExtension) {
  const std::wstring folder = TempFolder();
  std::wstring shown, fileType;
  bool readOnlyBox = true, resizable = false;
  DialogOwner owner(
      {[&](HWND dialog) {
         shown = TextOf(FileNameBox(dialog));
         fileType = TextOf(::GetDlgItem(dialog, cmb1));
         HWND readOnly = ::GetDlgItem(dialog, chx1);
         readOnlyBox = readOnly != nullptr && ::IsWindowVisible(readOnly);
         resizable = (::GetWindowLongPtrW(dialog, GWL_STYLE) & WS_THICKFRAME) != 0;
       },
       [&](HWND dialog) { ::SetWindowTextW(FileNameBox(dialog), (folder + L"lorvane-log").c_str()); },
       Press(IDOK)});
  const std::optional<std::u16string> name =
      CommonDialogs(owner.Handle()).AskSaveFileName(U16(folder + L"earlier.txt"));
  EXPECT_TRUE(owner.AllStepsRan());
  // Given a full name, the dialog opens in its folder and shows the file's own name.
  EXPECT_EQ(shown, L"earlier.txt");
  EXPECT_EQ(fileType, L"Текстовый файл");
  EXPECT_FALSE(readOnlyBox);
  EXPECT_TRUE(resizable);
  ASSERT_TRUE(name.has_value());
  EXPECT_EQ(*name, U16(folder + L"lorvane-log.txt"));
  ::DeleteFileW((folder + L"lorvane-log.txt").c_str());
}

TEST(CommonDialogsTest, CancelledSaveDialogGivesNothing) {
  DialogOwner owner({Press(IDCANCEL)});
  EXPECT_EQ(CommonDialogs(owner.Handle()).AskSaveFileName(u""), std::nullopt);
  EXPECT_TRUE(owner.AllStepsRan());
}

}  // namespace
}  // namespace lorvane::win32
