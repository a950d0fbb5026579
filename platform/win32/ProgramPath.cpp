// The full path of the running program's file.
#include "ProgramPath.h"

#include <windows.h>

#include <vector>

#include "WideText.h"

namespace lorvane::win32 {

std::u16string ProgramPath() {
  // The buffer grows until the whole path fits: a path may be longer than MAX_PATH.
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) return std::u16string(U16({path.data(), length}));
    path.resize(path.size() * 2);
  }
}

}  // namespace lorvane::win32
