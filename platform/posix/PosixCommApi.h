// The serial communications calls on Linux: termios on a tty device, so the port object drives
// real ports and pseudo-terminals alike.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "CommApi.h"
#include "UniqueFd.h"

namespace lorvane {

// The Windows device path "\\.\NAME" opens /dev/NAME, or NAME itself when it is an absolute path
// (a pty's "/dev/pts/3"). Devices are opened exclusively: an advisory lock keeps out every other
// opener that also locks (another Lorvane), and TIOCEXCL keeps out unprivileged programs.
class PosixCommApi final : public CommApi {
 public:
  CommHandle CreateFile(const std::u16string& path) override;
  bool SetCommState(CommHandle handle, const Dcb& dcb) override;
  bool EscapeCommFunction(CommHandle handle, std::uint32_t function) override;
  bool SetCommTimeouts(CommHandle handle, const CommTimeouts& timeouts) override;
  bool SetupComm(CommHandle handle, std::uint32_t inQueue, std::uint32_t outQueue) override;
  bool PurgeComm(CommHandle handle, std::uint32_t flags) override;
  bool ReadFile(CommHandle handle, void* buffer, std::uint32_t size, std::uint32_t& read) override;
  bool WriteFile(CommHandle handle, const void* buffer, std::uint32_t size, std::uint32_t& written) override;
  bool CloseHandle(CommHandle handle) override;
  std::uint32_t GetLastError() override { return lastError_; }

  // The device file a Windows device path opens; empty when the path names no device.
  static std::string DeviceFileFor(const std::u16string& path);

 private:
  // An open device: leaves exclusive mode when it closes, so the tty is free for the next opener.
  class Port {
   public:
    explicit Port(UniqueFd fd) : fd_(std::move(fd)) {}
    ~Port();
    Port(Port&&) = default;
    Port& operator=(Port&&) = default;

    int Fd() const { return fd_.Get(); }
    CommTimeouts timeouts;

   private:
    UniqueFd fd_;
  };

  Port* Find(CommHandle handle);
  bool Fail(std::uint32_t error);
  bool FailWithErrno();

  std::unordered_map<CommHandle, Port> ports_;
  std::uint32_t lastError_ = 0;
};

}  // namespace lorvane
