// The system's save-file and font dialogs, as the main window offers them to the presenter.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "TextView.h"

namespace lorvane::win32 {

// Both dialogs are modal to `owner`; the window's timers go on being handled while they are open.
class CommonDialogs {
 public:
  explicit CommonDialogs(HWND owner) : owner_(owner) {}

  // A text file's name to save to: filter "Текстовый файл|*.txt", ".txt" added to a name typed
  // without an extension, a question before replacing a file, no read-only box, resizable.
  std::optional<std::u16string> AskSaveFileName(std::u16string_view initialName) const;
  // A screen font with its effects (underline, strike-out, colour), starting from `font`. The
  // colour stays as given, a system colour included, unless the user picks one in the list.
  std::optional<FontInfo> AskFont(const FontInfo& font) const;

 private:
  HWND owner_;
};

}  // namespace lorvane::win32
