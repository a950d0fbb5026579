// The full path of the running program's file.
#pragma once

#include <string>

namespace lorvane::posix {

// In the file system's own bytes; empty when the system does not tell.
std::string ProgramPath();

}  // namespace lorvane::posix
