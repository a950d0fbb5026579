// The operating system's serial communications calls that the port object performs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace lorvane {

// A device handle as the system hands it out; all bits set means "no device".
using CommHandle = std::uintptr_t;
inline constexpr CommHandle kInvalidCommHandle = ~CommHandle{0};

// Line settings, laid out byte for byte like the Win32 DCB record (28 bytes), so the Win32
// implementation can hand it to the system as it is. The thirteen flag bits sit in Flags.
struct Dcb {
  std::uint32_t DCBlength = 0;
  std::uint32_t BaudRate = 0;
  std::uint32_t Flags = 0;
  std::uint16_t wReserved = 0;
  std::uint16_t XonLim = 0;
  std::uint16_t XoffLim = 0;
  std::uint8_t ByteSize = 0;
  std::uint8_t Parity = 0;
  std::uint8_t StopBits = 0;
  char XonChar = 0;
  char XoffChar = 0;
  char ErrorChar = 0;
  char EofChar = 0;
  char EvtChar = 0;
  std::uint16_t wReserved1 = 0;
};
static_assert(sizeof(Dcb) == 28, "Dcb must match the Win32 DCB layout");

// Time-outs, laid out like the Win32 COMMTIMEOUTS record.
struct CommTimeouts {
  std::uint32_t ReadIntervalTimeout = 0;
  std::uint32_t ReadTotalTimeoutMultiplier = 0;
  std::uint32_t ReadTotalTimeoutConstant = 0;
  std::uint32_t WriteTotalTimeoutMultiplier = 0;
  std::uint32_t WriteTotalTimeoutConstant = 0;
};
static_assert(sizeof(CommTimeouts) == 20, "CommTimeouts must match the Win32 COMMTIMEOUTS layout");

// Line commands of EscapeCommFunction.
inline constexpr std::uint32_t kSetRts = 3;
inline constexpr std::uint32_t kClrRts = 4;
inline constexpr std::uint32_t kSetDtr = 5;
inline constexpr std::uint32_t kClrDtr = 6;

// PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR.
inline constexpr std::uint32_t kPurgeAll = 0x0F;

// System error codes the port object tells apart.
inline constexpr std::uint32_t kErrorFileNotFound = 2;
inline constexpr std::uint32_t kErrorAccessDenied = 5;
inline constexpr std::uint32_t kErrorIoPending = 997;

// Each call mirrors its Win32 namesake: a Boolean result where the system returns nonzero on
// success, and GetLastError for the reason of the last failure.
class CommApi {
 public:
  virtual ~CommApi() = default;

  // Opens a device path ("\\.\COM3") for exclusive synchronous reading and writing.
  // Returns kInvalidCommHandle on failure.
  virtual CommHandle CreateFile(const std::u16string& path) = 0;
  virtual bool SetCommState(CommHandle handle, const Dcb& dcb) = 0;
  virtual bool EscapeCommFunction(CommHandle handle, std::uint32_t function) = 0;
  virtual bool SetCommTimeouts(CommHandle handle, const CommTimeouts& timeouts) = 0;
  virtual bool SetupComm(CommHandle handle, std::uint32_t inQueue, std::uint32_t outQueue) = 0;
  virtual bool PurgeComm(CommHandle handle, std::uint32_t flags) = 0;
  virtual bool ReadFile(CommHandle handle, void* buffer, std::uint32_t size, std::uint32_t& read) = 0;
  virtual bool WriteFile(CommHandle handle, const void* buffer, std::uint32_t size,
                         std::uint32_t& written) = 0;
  virtual bool CloseHandle(CommHandle handle) = 0;
  virtual std::uint32_t GetLastError() = 0;
};

// The system's implementation; the platform library linked into the program provides it.
std::unique_ptr<CommApi> CreateSystemCommApi();

}  // namespace lorvane
