// The comm API seam over the Win32 serial communications calls.
#include "Win32CommApi.h"

#include <windows.h>

#include <cstddef>
#include <cstring>

// <windows.h> maps CreateFile to CreateFileW, which would rename our override.
#undef CreateFile

namespace lorvane {

// The Dcb and CommTimeouts structs are copied into the system's with memcpy, which only works if
// sizes and layouts agree; these checks stop a mismatch at compile time.
static_assert(sizeof(Dcb) == sizeof(DCB) && alignof(Dcb) <= alignof(DCB),
              "Dcb must be byte-compatible with DCB");
// Fields sampled from the front to the last one, across the flag bits, catch differences in
// padding along the whole struct.
static_assert(offsetof(Dcb, BaudRate) == offsetof(DCB, BaudRate) &&
                  offsetof(Dcb, XonLim) == offsetof(DCB, XonLim) &&
                  offsetof(Dcb, ByteSize) == offsetof(DCB, ByteSize) &&
                  offsetof(Dcb, XonChar) == offsetof(DCB, XonChar) &&
                  offsetof(Dcb, wReserved1) == offsetof(DCB, wReserved1),
              "Dcb fields must sit where DCB has them");
static_assert(sizeof(CommTimeouts) == sizeof(COMMTIMEOUTS), "CommTimeouts must match COMMTIMEOUTS");
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Win32 wide strings are UTF-16");
// A CommHandle carries the HANDLE bits through the portable interface; CreateFile and ToHandle
// convert both ways with reinterpret_cast.
static_assert(sizeof(CommHandle) == sizeof(HANDLE), "a CommHandle holds a HANDLE");

namespace {

HANDLE ToHandle(CommHandle handle) {
  return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

// Only failures overwrite lastError_, so a later success does not hide the error of the last
// failing call.
bool Win32CommApi::Check(bool ok) {
  // Kept at the failing call: the port object asks for the reason later, and whatever the C++
  // runtime does in between (freeing the path string, say) may overwrite the thread's value.
  if (!ok) lastError_ = ::GetLastError();
  return ok;
}

CommHandle Win32CommApi::CreateFile(const std::u16string& path) {
  // Share mode 0 opens the port exclusively, and OPEN_EXISTING never creates a file; c_str
  // supplies the terminator the call needs.
  HANDLE handle = ::CreateFileW(reinterpret_cast<const wchar_t*>(path.c_str()), GENERIC_READ | GENERIC_WRITE,
                                0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  Check(handle != INVALID_HANDLE_VALUE);
  // On failure INVALID_HANDLE_VALUE itself goes back to the caller, who must compare against it.
  return reinterpret_cast<CommHandle>(handle);
}

bool Win32CommApi::SetCommState(CommHandle handle, const Dcb& dcb) {
  DCB system;
  // A local DCB receives the bytes, so the system call never works on the caller's const Dcb.
  std::memcpy(&system, &dcb, sizeof system);
  return Check(::SetCommState(ToHandle(handle), &system) != 0);
}

bool Win32CommApi::EscapeCommFunction(CommHandle handle, std::uint32_t function) {
  return Check(::EscapeCommFunction(ToHandle(handle), function) != 0);
}

bool Win32CommApi::SetCommTimeouts(CommHandle handle, const CommTimeouts& timeouts) {
  COMMTIMEOUTS system;
  std::memcpy(&system, &timeouts, sizeof system);
  return Check(::SetCommTimeouts(ToHandle(handle), &system) != 0);
}

bool Win32CommApi::SetupComm(CommHandle handle, std::uint32_t inQueue, std::uint32_t outQueue) {
  return Check(::SetupComm(ToHandle(handle), inQueue, outQueue) != 0);
}

bool Win32CommApi::PurgeComm(CommHandle handle, std::uint32_t flags) {
  return Check(::PurgeComm(ToHandle(handle), flags) != 0);
}

bool Win32CommApi::ReadFile(CommHandle handle, void* buffer, std::uint32_t size, std::uint32_t& read) {
  DWORD count = 0;
  // A null OVERLAPPED makes the read synchronous: it returns when data or the timeouts set through
  // SetCommTimeouts allow.
  const bool ok = Check(::ReadFile(ToHandle(handle), buffer, size, &count, nullptr) != 0);
  // Stored even on failure, so the caller gets 0 or whatever count the system reported.
  read = count;
  return ok;
}

bool Win32CommApi::WriteFile(CommHandle handle, const void* buffer, std::uint32_t size,
                             std::uint32_t& written) {
  DWORD count = 0;
  const bool ok = Check(::WriteFile(ToHandle(handle), buffer, size, &count, nullptr) != 0);
  written = count;
  return ok;
}

bool Win32CommApi::CloseHandle(CommHandle handle) {
  return Check(::CloseHandle(ToHandle(handle)) != 0);
}

// The error of the latest failing call on this object, not the thread's current value; 0 until a
// call fails.
std::uint32_t Win32CommApi::GetLastError() {
  return lastError_;
}

std::unique_ptr<CommApi> CreateSystemCommApi() {
  return std::make_unique<Win32CommApi>();
}

}  // namespace lorvane
