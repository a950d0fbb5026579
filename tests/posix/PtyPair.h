// A pseudo-terminal pair for the serial tests: the test plays the board on the master side, and the
// port under test opens the slave by its path.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "UniqueFd.h"

namespace lorvane {

// What the slave's termios holds, as the port under test left it.
struct LineSettings {
  std::uint32_t inputFlags;
  std::uint32_t outputFlags;
  std::uint32_t controlFlags;
  std::uint32_t localFlags;
  std::uint32_t inputSpeed;
  std::uint32_t outputSpeed;
};

class PtyPair {
 public:
  PtyPair();

  const std::string& SlavePath() const { return slavePath_; }
  // The port name that makes the comm API open the slave.
  std::u16string PortName() const;

  void BoardWrite(std::string_view bytes);
  // Reads until `count` bytes came or `timeout` passed; returns what came.
  std::string BoardRead(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Bytes waiting in the slave's input queue, not yet read by the port.
  std::size_t PendingForPort() const;
  // Waits until at least `count` bytes wait for the port; false on time-out.
  bool WaitPendingForPort(std::size_t count,
                          std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
  LineSettings SlaveSettings() const;
  // The board goes away: the master side closes, and the slave sees a hang-up.
  void HangUp() { master_.Reset(); }

 private:
  UniqueFd master_;
  // Keeps the slave open and raw for the pair's whole life, as a terminal program on the board's
  // side would: bytes written before the port opens are then held, not echoed back.
  UniqueFd keeper_;
  std::string slavePath_;
};

}  // namespace lorvane
