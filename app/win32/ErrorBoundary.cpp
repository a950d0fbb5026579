// The modal error box.
#include "ErrorBoundary.h"

#include "ErrorBox.h"
#include "ProgramPath.h"
#include "Utf.h"
#include "WideText.h"

namespace lorvane::win32 {

std::u16string ErrorBoundary::Utf8Message(const char* text) {
  return Utf8ToUtf16(text);
}

void ErrorBoundary::Show(std::u16string_view message) const {
  const std::u16string title = ErrorBoxTitle(ProgramPath());
  const std::u16string text = ErrorBoxText(message);
  // A window that is being destroyed (or not yet shown) makes a poor owner: the box then stands alone.
  HWND owner = owner_ != nullptr && ::IsWindowVisible(owner_) ? owner_ : nullptr;
  ::MessageBoxW(owner, WidePtr(text), WidePtr(title), MB_ICONERROR | MB_OK);
}

}  // namespace lorvane::win32
