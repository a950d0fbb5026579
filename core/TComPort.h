// The serial port object: settings for the next opening, an exclusive open, polling reads.
#pragma once

#include <cstdint>
#include <string>

#include "CommApi.h"

namespace lorvane {

class TComPort {
 public:
  explicit TComPort(CommApi& api);
  // Closes the device before the object goes.
  ~TComPort();
  TComPort(const TComPort&) = delete;
  TComPort& operator=(const TComPort&) = delete;

  CommHandle Handle() const { return FHandle; }
  const std::u16string& Port() const { return FPort; }
  void SetPort(std::u16string port) { FPort = std::move(port); }
  const CommTimeouts& GetCommTimeouts() const { return FCommTimeouts; }
  void SetCommTimeouts(const CommTimeouts& timeouts) { FCommTimeouts = timeouts; }
  const Dcb& DCB() const { return FDCB; }
  void SetDCB(const Dcb& dcb) { FDCB = dcb; }
  bool RTS() const { return FRTS; }
  void SetRTS(bool on);
  bool DTR() const { return FDTR; }
  void SetDTR(bool on);
  std::uint32_t InBufSize() const { return FInBufSize; }
  void SetInBufSize(std::uint32_t size) { FInBufSize = size; }
  std::uint32_t OutBufSize() const { return FOutBufSize; }
  void SetOutBufSize(std::uint32_t size) { FOutBufSize = size; }
  std::uint32_t BaudRate() const { return FDCB.BaudRate; }
  void SetBaudRate(std::uint32_t rate) { FDCB.BaudRate = rate; }

  bool Connected() const { return FHandle != kInvalidCommHandle; }
  // Opens "\\.\" + Port and applies the settings; throws Error. Does nothing when open.
  void Connect();
  // Closes the device if open; never throws.
  void Disconnect();
  // Writes all `size` bytes; does nothing when closed; throws Error on failure.
  void Write(const void* buffer, std::uint32_t size);
  // Returns at once with up to `size` bytes already received; 0 when closed; throws Error.
  std::uint32_t Read(void* buffer, std::uint32_t size);

 private:
  void SendLineCommand(std::uint32_t function);

  CommApi& api_;
  CommHandle FHandle = kInvalidCommHandle;
  std::u16string FPort = u"COM1";
  CommTimeouts FCommTimeouts;
  Dcb FDCB;
  bool FRTS = true;
  bool FDTR = true;
  std::uint32_t FInBufSize = 1600;
  std::uint32_t FOutBufSize = 1600;
};

}  // namespace lorvane
