// The one place where a Windows system error code becomes the text the system gives for it.
#pragma once

#include <windows.h>

#include <string>

namespace lorvane {

// FormatMessage's text for `code`, without its trailing line end and period (the error box adds
// its own period), or "System error <code>" when the system has none.
std::u16string SystemMessage(DWORD code);

}  // namespace lorvane
