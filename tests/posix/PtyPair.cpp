// A pseudo-terminal pair for the serial tests.
#include "PtyPair.h"

// termios2, as the platform code uses it; glibc's <termios.h> must stay out of this file.
#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "Utf.h"

namespace lorvane {

namespace {

// Throws with the failing step's name and errno's text, for every setup and I/O failure here.
[[noreturn]] void Fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

// grantpt and unlockpt must succeed before the slave can be opened. O_NOCTTY keeps the pty from
// becoming the test's controlling terminal.
PtyPair::PtyPair() : master_(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
  if (!master_.Valid() || ::grantpt(master_.Get()) != 0 || ::unlockpt(master_.Get()) != 0)
    Fail("posix_openpt");
  char path[128];
  if (::ptsname_r(master_.Get(), path, sizeof path) != 0) Fail("ptsname_r");
  slavePath_ = path;
  // keeper_ is a second open of the slave, held for the pair's lifetime, through which pending
  // input and line settings are queried.
  keeper_.Reset(::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!keeper_.Valid()) Fail("open slave");
  termios2 tio{};
  if (::ioctl(keeper_.Get(), TCGETS2, &tio) != 0) Fail("TCGETS2");
  // With the input, output and local flags all cleared there is no echo, no line editing and no CR
  // or NL translation, so bytes pass through unchanged.
  tio.c_iflag = 0;
  tio.c_oflag = 0;
  tio.c_lflag = 0;
  // TCSETS2 applies at once, like TCSANOW: nothing already queued is thrown away.
  if (::ioctl(keeper_.Get(), TCSETS2, &tio) != 0) Fail("TCSETS2");
}

std::u16string PtyPair::PortName() const {
  return Utf8ToUtf16(slavePath_);
}

void PtyPair::BoardWrite(std::string_view bytes) {
  // Partial writes are resumed from where they stopped, and EINTR is retried.
  while (!bytes.empty()) {
    const ssize_t n = ::write(master_.Get(), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("board write");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Reads until count bytes have arrived or the deadline passes. Each poll waits only for the time
// left, and each read asks for no more than is still missing. EINTR and EAGAIN retry, while any
// other error ends the read early with what has arrived so far.
std::string PtyPair::BoardRead(std::size_t count, std::chrono::milliseconds timeout) {
  std::string received;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  char buffer[4096];
  while (received.size() < count) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd entry{master_.Get(), POLLIN, 0};
    if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = ::read(master_.Get(), buffer, std::min(sizeof buffer, count - received.size()));
    if (n > 0)
      received.append(buffer, static_cast<std::size_t>(n));
    else if (n < 0 && errno != EINTR && errno != EAGAIN)
      break;
  }
  return received;
}

// FIONREAD on the slave counts the bytes the board has written that the port has not yet read.
std::size_t PtyPair::PendingForPort() const {
  int pending = 0;
  if (::ioctl(keeper_.Get(), FIONREAD, &pending) != 0) Fail("FIONREAD");
  return static_cast<std::size_t>(pending);
}

// Checks every millisecond until at least count bytes are queued, or returns false once the
// deadline passes.
bool PtyPair::WaitPendingForPort(std::size_t count, std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (PendingForPort() < count) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Reads the slave's current termios2, so a test sees what SetCommState applied to the device.
LineSettings PtyPair::SlaveSettings() const {
  termios2 tio{};
  if (::ioctl(keeper_.Get(), TCGETS2, &tio) != 0) Fail("TCGETS2");
  return {tio.c_iflag, tio.c_oflag, tio.c_cflag, tio.c_lflag, tio.c_ispeed, tio.c_ospeed};
}

}  // namespace lorvane
