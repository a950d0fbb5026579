// The comm API seam over the Win32 serial communications calls.
#pragma once

#include <cstdint>

#include "CommApi.h"

namespace lorvane {

// Each call forwards to the Win32 function of the same name, turning its BOOL result into bool and
// keeping a failure's error code for GetLastError.
class Win32CommApi final : public CommApi {
 public:
  // Opens the port for reading and writing, exclusively; returns the invalid handle value on
  // failure.
  CommHandle CreateFile(const std::u16string& path) override;
  bool SetCommState(CommHandle handle, const Dcb& dcb) override;
  bool EscapeCommFunction(CommHandle handle, std::uint32_t function) override;
  bool SetCommTimeouts(CommHandle handle, const CommTimeouts& timeouts) override;
  bool SetupComm(CommHandle handle, std::uint32_t inQueue, std::uint32_t outQueue) override;
  bool PurgeComm(CommHandle handle, std::uint32_t flags) override;
  bool ReadFile(CommHandle handle, void* buffer, std::uint32_t size, std::uint32_t& read) override;
  bool WriteFile(CommHandle handle, const void* buffer, std::uint32_t size, std::uint32_t& written) override;
  bool CloseHandle(CommHandle handle) override;
  std::uint32_t GetLastError() override;

 private:
  bool Check(bool ok);

  // Kept per object, so two objects never see each other's errors.
  std::uint32_t lastError_ = 0;
};

}  // namespace lorvane
