// The one place where a POSIX errno becomes what the seams report: a Windows system error code, or
// the system's text for it.
#pragma once

#include <cstdint>
#include <string>

namespace lorvane {

inline constexpr std::uint32_t kErrorInvalidHandle = 6;
inline constexpr std::uint32_t kErrorGenFailure = 31;
inline constexpr std::uint32_t kErrorNotSupported = 50;
inline constexpr std::uint32_t kErrorInvalidParameter = 87;
inline constexpr std::uint32_t kErrorInvalidName = 123;
inline constexpr std::uint32_t kErrorDeviceNotConnected = 1167;

// The Windows code for the same condition, ERROR_GEN_FAILURE where Windows has no match.
std::uint32_t WindowsErrorFromErrno(int error);

// The system's reason for the error, as strerror gives it.
std::u16string ErrnoMessage(int error);

}  // namespace lorvane
