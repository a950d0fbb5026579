// The full path of the running program's file.
#pragma once

#include <string>

namespace lorvane::win32 {

std::u16string ProgramPath();

}  // namespace lorvane::win32
