// The modal error box.
#include "ErrorBoundary.h"

#include <vector>

#include "ErrorBox.h"
#include "Utf.h"
#include "WideText.h"

namespace lorvane::win32 {

namespace {

std::u16string ProgramPath() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) return std::u16string(U16({path.data(), length}));
    path.resize(path.size() * 2);
  }
}

}  // namespace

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
