// POSIX errno values as Windows system error codes.
#include "PosixError.h"

#include <cerrno>
#include <cstring>

#include "CommApi.h"
#include "Utf.h"

namespace lorvane {

std::uint32_t WindowsErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
      return kErrorFileNotFound;
    case ENOTDIR:
      return 3;  // ERROR_PATH_NOT_FOUND
    case EMFILE:
    case ENFILE:
      return 4;  // ERROR_TOO_MANY_OPEN_FILES
    // A device held by someone else (flock's EWOULDBLOCK, TIOCEXCL's EBUSY) and a directory, which
    // Windows also refuses with "access denied".
    case EACCES:
    case EPERM:
    case EBUSY:
    case EWOULDBLOCK:
    case EISDIR:
      return kErrorAccessDenied;
    case EBADF:
      return kErrorInvalidHandle;
    case ENOMEM:
      return 8;  // ERROR_NOT_ENOUGH_MEMORY
    case ENOTTY:
      return kErrorNotSupported;
    case EINVAL:
      return kErrorInvalidParameter;
    case ENAMETOOLONG:
      return 206;  // ERROR_FILENAME_EXCED_RANGE
    case EIO:
      return 1117;  // ERROR_IO_DEVICE
    case ETIMEDOUT:
      return 1460;  // ERROR_TIMEOUT
    default:
      return kErrorGenFailure;
  }
}

std::u16string ErrnoMessage(int error) {
  return Utf8ToUtf16(std::strerror(error));
}

}  // namespace lorvane
