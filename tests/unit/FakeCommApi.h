// A CommApi that records every call, plays back read data and fails any call on demand.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "CommApi.h"

namespace lorvane {

class FakeCommApi : public CommApi {
 public:
  static constexpr CommHandle kHandle = 0x1234;

  // Names of the calls as they are recorded, with an argument where it matters:
  // "CreateFile \\.\COM1", "SetCommState 9600", "Escape 4", "SetCommTimeouts", "SetupComm 1600 1600",
  // "PurgeComm 15", "ReadFile 65536", "WriteFile 3", "CloseHandle".
  std::vector<std::string> calls;

  // Make the named call ("CreateFile", "SetCommState", "ReadFile", ...) fail with this error.
  void Fail(const std::string& call, std::uint32_t error) { failures[call] = error; }
  void Succeed(const std::string& call) { failures.erase(call); }

  // Bytes the "driver" holds; ReadFile hands them out in order, at most readLimit at a time (a
  // pty's driver hands over 4095 bytes a read, whatever it holds).
  std::string pending;
  std::size_t readLimit = SIZE_MAX;
  // Reads that still succeed before a failure set for ReadFile takes effect.
  int readsBeforeFailure = 0;
  // Everything WriteFile was given.
  std::string written;
  Dcb lastDcb;
  CommTimeouts lastTimeouts;
  bool open = false;

  CommHandle CreateFile(const std::u16string& path) override {
    std::string narrow(path.begin(), path.end());
    calls.push_back("CreateFile " + narrow);
    if (Failed("CreateFile")) return kInvalidCommHandle;
    open = true;
    return kHandle;
  }
  bool SetCommState(CommHandle handle, const Dcb& dcb) override {
    calls.push_back("SetCommState " + std::to_string(dcb.BaudRate));
    lastDcb = dcb;
    return Check(handle) && !Failed("SetCommState");
  }
  bool EscapeCommFunction(CommHandle handle, std::uint32_t function) override {
    calls.push_back("Escape " + std::to_string(function));
    return Check(handle) && !Failed("Escape");
  }
  bool SetCommTimeouts(CommHandle handle, const CommTimeouts& timeouts) override {
    calls.push_back("SetCommTimeouts");
    lastTimeouts = timeouts;
    return Check(handle) && !Failed("SetCommTimeouts");
  }
  bool SetupComm(CommHandle handle, std::uint32_t in, std::uint32_t out) override {
    calls.push_back("SetupComm " + std::to_string(in) + " " + std::to_string(out));
    return Check(handle) && !Failed("SetupComm");
  }
  bool PurgeComm(CommHandle handle, std::uint32_t flags) override {
    calls.push_back("PurgeComm " + std::to_string(flags));
    if (!Check(handle) || Failed("PurgeComm")) return false;
    pending.clear();
    return true;
  }
  bool ReadFile(CommHandle handle, void* buffer, std::uint32_t size, std::uint32_t& read) override {
    calls.push_back("ReadFile " + std::to_string(size));
    read = 0;
    if (!Check(handle)) return false;
    if (readsBeforeFailure > 0) {
      --readsBeforeFailure;
    } else if (Failed("ReadFile")) {
      return false;
    }
    read = static_cast<std::uint32_t>(std::min({std::size_t{size}, pending.size(), readLimit}));
    std::memcpy(buffer, pending.data(), read);
    pending.erase(0, read);
    return true;
  }
  bool WriteFile(CommHandle handle, const void* buffer, std::uint32_t size, std::uint32_t& done) override {
    calls.push_back("WriteFile " + std::to_string(size));
    done = 0;
    if (!Check(handle) || Failed("WriteFile")) return false;
    written.append(static_cast<const char*>(buffer), size);
    done = size;
    return true;
  }
  bool CloseHandle(CommHandle handle) override {
    calls.push_back("CloseHandle");
    open = false;
    return Check(handle);
  }
  std::uint32_t GetLastError() override { return lastError_; }

 private:
  bool Failed(const std::string& call) {
    auto it = failures.find(call);
    if (it == failures.end()) return false;
    lastError_ = it->second;
    return true;
  }
  bool Check(CommHandle handle) {
    if (handle == kHandle && open) return true;
    lastError_ = 6;  // ERROR_INVALID_HANDLE
    return false;
  }

  std::map<std::string, std::uint32_t> failures;
  std::uint32_t lastError_ = 0;
};

}  // namespace lorvane
