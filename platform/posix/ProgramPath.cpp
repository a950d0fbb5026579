// The full path of the running program's file.
#include "ProgramPath.h"

#include <unistd.h>

namespace lorvane::posix {

std::string ProgramPath() {
  // The buffer grows until the whole path fits: readlink says nothing of a path it cut short.
  std::string path(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < path.size()) {
      path.resize(static_cast<std::size_t>(length));
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace lorvane::posix
