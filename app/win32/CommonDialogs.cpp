// The system's save-file and font dialogs, as the main window offers them to the presenter.
#include "CommonDialogs.h"

#include <commdlg.h>
// dlgs.h needs the types of windows.h.
#include <dlgs.h>

#include <algorithm>
#include <vector>

#include "CellFont.h"
#include "WideText.h"

namespace lorvane::win32 {

namespace {

// Room for the longest path the system takes.
constexpr DWORD kFileNameChars = 32768;

constexpr wchar_t kFontDialogProperty[] = L"Lorvane.FontDialog";

struct FontDialogState {
  bool colorPicked = false;
};

// Watches the dialog's colour list: a colour counts as picked once the user has chosen an entry
// in it, whichever entry that is, even the one it started on.
UINT_PTR CALLBACK FontDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const auto* choose = reinterpret_cast<const CHOOSEFONTW*>(lParam);
      ::SetPropW(dialog, kFontDialogProperty, reinterpret_cast<HANDLE>(choose->lCustData));
      break;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == cmb4 && (HIWORD(wParam) == CBN_SELCHANGE || HIWORD(wParam) == CBN_SELENDOK)) {
        if (auto* state = static_cast<FontDialogState*>(::GetPropW(dialog, kFontDialogProperty)))
          state->colorPicked = true;
      }
      break;
    case WM_DESTROY:
      ::RemovePropW(dialog, kFontDialogProperty);
      break;
    default:
      break;
  }
  return 0;  // the dialog's own handling goes on
}

COLORREF ToColorRef(ColorValue value) {
  if ((value & 0xFF000000u) == 0xFF000000u) return ::GetSysColor(static_cast<int>(value & 0xFFu));
  return value & 0x00FFFFFFu;
}

}  // namespace

std::optional<std::u16string> CommonDialogs::AskSaveFileName(std::u16string_view initialName) const {
  std::vector<wchar_t> file(kFileNameChars, L'\0');
  const std::wstring_view initial = Wide(initialName);
  initial.copy(file.data(), std::min<std::size_t>(initial.size(), file.size() - 1));
  // One entry: its description, its pattern, and the empty string that ends the list.
  static constexpr wchar_t kFilter[] = L"Текстовый файл\0*.txt\0";
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner_;
  dialog.lpstrFilter = kFilter;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = kFileNameChars;
  dialog.lpstrDefExt = L"txt";
  dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLESIZING;
  if (!::GetSaveFileNameW(&dialog)) return std::nullopt;
  return std::u16string(U16(file.data()));
}

std::optional<FontInfo> CommonDialogs::AskFont(const FontInfo& font) const {
  LOGFONTW logFont = CellFont::LogFont(font);

  FontDialogState state;
  CHOOSEFONTW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner_;
  dialog.lpLogFont = &logFont;
  dialog.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | CF_ENABLEHOOK;
  dialog.rgbColors = ToColorRef(font.color);
  dialog.lCustData = reinterpret_cast<LPARAM>(&state);
  dialog.lpfnHook = FontDialogHook;
  if (!::ChooseFontW(&dialog)) return std::nullopt;

  FontInfo chosen = font;
  chosen.name = U16(logFont.lfFaceName);
  // The size the user chose, in tenths of a point.
  chosen.size = std::max(1, (dialog.iPointSize + 5) / 10);
  chosen.bold = logFont.lfWeight >= FW_BOLD;
  chosen.italic = logFont.lfItalic != 0;
  chosen.underline = logFont.lfUnderline != 0;
  chosen.strikeOut = logFont.lfStrikeOut != 0;
  chosen.charset = logFont.lfCharSet;
  if (state.colorPicked) chosen.color = dialog.rgbColors & 0x00FFFFFFu;
  return chosen;
}

}  // namespace lorvane::win32
