// The serial communications calls on Linux.
#include "PosixCommApi.h"

// termios2 (any baud rate) comes from the kernel's headers, which must not meet glibc's <termios.h>.
#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>

#include "PosixError.h"
#include "Utf.h"

namespace lorvane {

namespace {

constexpr std::uint32_t kMaxDword = 0xFFFFFFFF;

// DCB flag word: bit positions of the Win32 bit fields.
constexpr std::uint32_t kFParity = 1u << 1;
constexpr std::uint32_t kFOutxCtsFlow = 1u << 2;
constexpr std::uint32_t kFOutX = 1u << 8;
constexpr std::uint32_t kFInX = 1u << 9;
constexpr std::uint32_t DtrControl(std::uint32_t flags) {
  return (flags >> 4) & 3;
}
constexpr std::uint32_t RtsControl(std::uint32_t flags) {
  return (flags >> 12) & 3;
}
constexpr std::uint32_t kDtrControlDisable = 0;
constexpr std::uint32_t kRtsControlDisable = 0;
constexpr std::uint32_t kRtsControlHandshake = 2;
constexpr std::uint32_t kRtsControlToggle = 3;

constexpr std::uint8_t kNoParity = 0, kOddParity = 1, kEvenParity = 2, kMarkParity = 3, kSpaceParity = 4;
constexpr std::uint8_t kOneStopBit = 0, kOne5StopBits = 1, kTwoStopBits = 2;

// EscapeCommFunction codes other than the line commands.
constexpr std::uint32_t kSetXoff = 1, kSetXon = 2, kSetBreak = 8, kClrBreak = 9;

constexpr std::uint32_t kPurgeTxClear = 0x04, kPurgeRxClear = 0x08;

using Clock = std::chrono::steady_clock;

bool SetModemLine(int fd, int line, bool on) {
  return ::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line) == 0;
}

// A total time-out in milliseconds: the multiplier times the size plus the constant, at most
// MAXDWORD (49 days) so that clock arithmetic cannot overflow.
std::chrono::milliseconds TotalTimeout(std::uint32_t multiplier, std::uint32_t size, std::uint32_t constant) {
  const std::uint64_t total = std::uint64_t{multiplier} * size + constant;
  return std::chrono::milliseconds(std::min<std::uint64_t>(total, kMaxDword));
}

// Milliseconds left until `deadline`, for poll; -1 waits without end.
int MillisecondsUntil(const Clock::time_point* deadline) {
  if (deadline == nullptr) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, std::numeric_limits<int>::max()));
}

// Waits until the device is ready for `events` or the time is up; false only on a poll failure.
bool WaitFor(int fd, short events, int timeoutMs) {
  pollfd entry{fd, events, 0};
  while (::poll(&entry, 1, timeoutMs) < 0)
    if (errno != EINTR) return false;
  return true;
}

}  // namespace

PosixCommApi::Port::~Port() {
  if (fd_.Valid()) ::ioctl(fd_.Get(), TIOCNXCL);
}

std::string PosixCommApi::DeviceFileFor(const std::u16string& path) {
  constexpr std::u16string_view kPrefix = u"\\\\.\\";
  std::u16string_view name = path;
  if (name.substr(0, kPrefix.size()) == kPrefix) name.remove_prefix(kPrefix.size());
  if (name.empty() || name.find(u'\0') != std::u16string_view::npos) return {};
  const std::string file = Utf16ToUtf8(name);
  return file.front() == '/' ? file : "/dev/" + file;
}

CommHandle PosixCommApi::CreateFile(const std::u16string& path) {
  const std::string file = DeviceFileFor(path);
  if (file.empty()) {
    Fail(kErrorInvalidName);
    return kInvalidCommHandle;
  }
  // Non-blocking, so that opening never waits for a carrier and reads never wait for data.
  UniqueFd fd(::open(file.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.Valid() || ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
    FailWithErrno();
    return kInvalidCommHandle;
  }
  // Refused by what is not a tty; such a device then fails its first setting, as on Windows.
  ::ioctl(fd.Get(), TIOCEXCL);
  const CommHandle handle = static_cast<CommHandle>(fd.Get());
  ports_.insert_or_assign(handle, Port(std::move(fd)));
  return handle;
}

bool PosixCommApi::SetCommState(CommHandle handle, const Dcb& dcb) {
  Port* port = Find(handle);
  if (port == nullptr) return false;
  // What Windows' serial driver refuses.
  if (dcb.BaudRate == 0 || dcb.ByteSize < 5 || dcb.ByteSize > 8 || dcb.Parity > kSpaceParity ||
      dcb.StopBits > kTwoStopBits || (dcb.StopBits == kOne5StopBits && dcb.ByteSize != 5) ||
      (dcb.StopBits == kTwoStopBits && dcb.ByteSize == 5))
    return Fail(kErrorInvalidParameter);
  const bool xonXoff = (dcb.Flags & (kFOutX | kFInX)) != 0;
  if (xonXoff && dcb.XonChar == dcb.XoffChar) return Fail(kErrorInvalidParameter);

  termios2 tio{};
  if (::ioctl(port->Fd(), TCGETS2, &tio) != 0) return FailWithErrno();
  // Raw bytes both ways: no line editing, echo, signals, newline or case translation.
  tio.c_iflag &= ~(IGNBRK | BRKINT | IGNPAR | PARMRK | INPCK | ISTRIP | INLCR | IGNCR | ICRNL | IUCLC | IXON |
                   IXANY | IXOFF | IMAXBEL);
  tio.c_oflag &= ~OPOST;
  tio.c_lflag &= ~(ISIG | ICANON | ECHO | ECHOE | ECHOK | ECHONL | IEXTEN);
  tio.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS | CBAUD | (CBAUD << IBSHIFT));
  tio.c_cflag |= CREAD | CLOCAL | BOTHER;
  tio.c_ispeed = tio.c_ospeed = dcb.BaudRate;
  static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  tio.c_cflag |= kSizes[dcb.ByteSize - 5];
  if (dcb.StopBits != kOneStopBit) tio.c_cflag |= CSTOPB;
  switch (dcb.Parity) {
    case kNoParity:
      break;
    case kOddParity:
      tio.c_cflag |= PARENB | PARODD;
      break;
    case kEvenParity:
      tio.c_cflag |= PARENB;
      break;
    case kMarkParity:
      tio.c_cflag |= PARENB | CMSPAR | PARODD;
      break;
    case kSpaceParity:
      tio.c_cflag |= PARENB | CMSPAR;
      break;
  }
  if (dcb.Parity != kNoParity && (dcb.Flags & kFParity) != 0) tio.c_iflag |= INPCK;
  if ((dcb.Flags & kFOutxCtsFlow) != 0 || RtsControl(dcb.Flags) == kRtsControlHandshake)
    tio.c_cflag |= CRTSCTS;
  if ((dcb.Flags & kFOutX) != 0) tio.c_iflag |= IXON;
  if ((dcb.Flags & kFInX) != 0) tio.c_iflag |= IXOFF;
  if (xonXoff) {
    tio.c_cc[VSTART] = static_cast<cc_t>(dcb.XonChar);
    tio.c_cc[VSTOP] = static_cast<cc_t>(dcb.XoffChar);
  }
  // With at least one byte asked for, a non-blocking read tells "nothing yet" (EAGAIN) apart from
  // a hung-up device (end of file).
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  if (::ioctl(port->Fd(), TCSETS2, &tio) != 0) return FailWithErrno();

  // The DCB's line control; a device without modem lines (a pty) is still set up.
  SetModemLine(port->Fd(), TIOCM_DTR, DtrControl(dcb.Flags) != kDtrControlDisable);
  const std::uint32_t rtsControl = RtsControl(dcb.Flags);
  if (rtsControl != kRtsControlHandshake)
    SetModemLine(port->Fd(), TIOCM_RTS, rtsControl != kRtsControlDisable && rtsControl != kRtsControlToggle);
  return true;
}

bool PosixCommApi::EscapeCommFunction(CommHandle handle, std::uint32_t function) {
  Port* port = Find(handle);
  if (port == nullptr) return false;
  int result = 0;
  switch (function) {
    case kSetRts:
    case kClrRts:
      result = SetModemLine(port->Fd(), TIOCM_RTS, function == kSetRts) ? 0 : -1;
      break;
    case kSetDtr:
    case kClrDtr:
      result = SetModemLine(port->Fd(), TIOCM_DTR, function == kSetDtr) ? 0 : -1;
      break;
    case kSetXoff:
      result = ::ioctl(port->Fd(), TCXONC, TCOOFF);
      break;
    case kSetXon:
      result = ::ioctl(port->Fd(), TCXONC, TCOON);
      break;
    case kSetBreak:
      result = ::ioctl(port->Fd(), TIOCSBRK);
      break;
    case kClrBreak:
      result = ::ioctl(port->Fd(), TIOCCBRK);
      break;
    default:
      return Fail(kErrorInvalidParameter);
  }
  return result == 0 || FailWithErrno();
}

bool PosixCommApi::SetCommTimeouts(CommHandle handle, const CommTimeouts& timeouts) {
  Port* port = Find(handle);
  if (port == nullptr) return false;
  if (timeouts.ReadIntervalTimeout == kMaxDword && timeouts.ReadTotalTimeoutMultiplier == kMaxDword &&
      timeouts.ReadTotalTimeoutConstant == kMaxDword)
    return Fail(kErrorInvalidParameter);
  port->timeouts = timeouts;
  return true;
}

bool PosixCommApi::SetupComm(CommHandle handle, std::uint32_t, std::uint32_t) {
  // The kernel sizes a tty's queues itself; like many Windows drivers, take the sizes as a hint.
  return Find(handle) != nullptr;
}

bool PosixCommApi::PurgeComm(CommHandle handle, std::uint32_t flags) {
  Port* port = Find(handle);
  if (port == nullptr) return false;
  if ((flags & ~kPurgeAll) != 0) return Fail(kErrorInvalidParameter);
  // The abort flags have nothing to do: every transfer here is synchronous and already over.
  const bool tx = (flags & kPurgeTxClear) != 0, rx = (flags & kPurgeRxClear) != 0;
  if (!tx && !rx) return true;
  const int queue = tx && rx ? TCIOFLUSH : (tx ? TCOFLUSH : TCIFLUSH);
  return ::ioctl(port->Fd(), TCFLSH, queue) == 0 || FailWithErrno();
}

bool PosixCommApi::ReadFile(CommHandle handle, void* buffer, std::uint32_t size, std::uint32_t& read) {
  read = 0;
  Port* port = Find(handle);
  if (port == nullptr) return false;
  if (size == 0) return true;
  const CommTimeouts& t = port->timeouts;
  // The COMMTIMEOUTS rules: an interval of MAXDWORD with both totals 0 returns at once; with a
  // multiplier of MAXDWORD and a constant between, it waits up to the constant for the first byte.
  const bool atOnce = t.ReadIntervalTimeout == kMaxDword && t.ReadTotalTimeoutMultiplier == 0 &&
                      t.ReadTotalTimeoutConstant == 0;
  const bool firstByte = t.ReadIntervalTimeout == kMaxDword && t.ReadTotalTimeoutMultiplier == kMaxDword &&
                         t.ReadTotalTimeoutConstant != 0 && t.ReadTotalTimeoutConstant != kMaxDword;
  const std::chrono::milliseconds total =
      firstByte ? std::chrono::milliseconds(t.ReadTotalTimeoutConstant)
                : TotalTimeout(t.ReadTotalTimeoutMultiplier, size, t.ReadTotalTimeoutConstant);
  const Clock::time_point totalDeadline = Clock::now() + total;
  const bool useInterval = t.ReadIntervalTimeout != 0 && t.ReadIntervalTimeout != kMaxDword;
  Clock::time_point intervalDeadline;

  auto* bytes = static_cast<std::uint8_t*>(buffer);
  for (;;) {
    const ssize_t n = ::read(port->Fd(), bytes + read, size - read);
    if (n > 0) {
      read += static_cast<std::uint32_t>(n);
      if (read == size || firstByte) return true;
      if (useInterval) intervalDeadline = Clock::now() + std::chrono::milliseconds(t.ReadIntervalTimeout);
      continue;
    }
    if (n == 0) return Fail(kErrorDeviceNotConnected);  // the far end hung up
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return FailWithErrno();
    if (atOnce) return true;
    // Wait for more until the earlier of the total and the interval time-outs, if any.
    const Clock::time_point* deadline = total.count() != 0 ? &totalDeadline : nullptr;
    if (useInterval && read > 0 && (deadline == nullptr || intervalDeadline < *deadline))
      deadline = &intervalDeadline;
    if (deadline != nullptr && Clock::now() >= *deadline) return true;
    if (!WaitFor(port->Fd(), POLLIN, MillisecondsUntil(deadline))) return FailWithErrno();
  }
}

bool PosixCommApi::WriteFile(CommHandle handle, const void* buffer, std::uint32_t size,
                             std::uint32_t& written) {
  written = 0;
  Port* port = Find(handle);
  if (port == nullptr) return false;
  const CommTimeouts& t = port->timeouts;
  const std::chrono::milliseconds total =
      TotalTimeout(t.WriteTotalTimeoutMultiplier, size, t.WriteTotalTimeoutConstant);
  const bool timed = total.count() != 0;
  const Clock::time_point deadline = Clock::now() + total;
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  while (written < size) {
    const ssize_t n = ::write(port->Fd(), bytes + written, size - written);
    if (n > 0) {
      written += static_cast<std::uint32_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return FailWithErrno();
    // The device's queue is full: wait for room, up to the total write time-out if there is one.
    // Running out of time ends the write early but successfully, as on Windows.
    if (timed && Clock::now() >= deadline) return true;
    if (!WaitFor(port->Fd(), POLLOUT, MillisecondsUntil(timed ? &deadline : nullptr))) return FailWithErrno();
  }
  return true;
}

bool PosixCommApi::CloseHandle(CommHandle handle) {
  if (ports_.erase(handle) == 0) return Fail(kErrorInvalidHandle);
  return true;
}

PosixCommApi::Port* PosixCommApi::Find(CommHandle handle) {
  const auto it = ports_.find(handle);
  if (it != ports_.end()) return &it->second;
  Fail(kErrorInvalidHandle);
  return nullptr;
}

bool PosixCommApi::Fail(std::uint32_t error) {
  lastError_ = error;
  return false;
}

bool PosixCommApi::FailWithErrno() {
  return Fail(WindowsErrorFromErrno(errno));
}

std::unique_ptr<CommApi> CreateSystemCommApi() {
  return std::make_unique<PosixCommApi>();
}

}  // namespace lorvane
