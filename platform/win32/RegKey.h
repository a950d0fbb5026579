// Opening a registry key into its owner.
#pragma once

#include <windows.h>

#include "UniqueHandle.h"

namespace lorvane {

// Opens `subKey` of `parent` into `key`; returns the system's result code, and leaves `key` empty
// unless it is ERROR_SUCCESS.
inline LONG OpenRegKey(win32::UniqueRegKey& key, HKEY parent, const wchar_t* subKey, REGSAM access) {
  key.Reset();
  HKEY opened = nullptr;
  const LONG result = ::RegOpenKeyExW(parent, subKey, 0, access, &opened);
  if (result == ERROR_SUCCESS) key.Reset(opened);
  return result;
}

}  // namespace lorvane
