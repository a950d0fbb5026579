// The serial ports of a Linux system: the ttys that sysfs ties to a device, with their /dev nodes.
#pragma once

#include <string>
#include <vector>

#include "PortSource.h"

namespace lorvane {

// Shaped like the registry key it stands for: one value per port, its name the device file
// ("/dev/ttyUSB0") and its data the port name ("ttyUSB0"), which the comm API opens as
// "\\.\ttyUSB0". Open takes a snapshot, in name order.
class PosixPortSource final : public PortSource {
 public:
  // The folders are parameters so that tests can lay out a system of their own.
  explicit PosixPortSource(std::string ttyClassDir = "/sys/class/tty", std::string devDir = "/dev");

  bool Open() override;
  long EnumValue(std::uint32_t index, std::uint32_t nameCapacity, std::uint32_t dataCapacityBytes,
                 std::u16string& data) override;
  void Close() override;
  // Case-insensitive; punctuation before digits before letters, as Windows' word sort orders
  // ASCII. Device names are ASCII, so no further locale rules come into play.
  int Compare(std::u16string_view a, std::u16string_view b) override;

 private:
  struct Port {
    std::u16string deviceFile;
    std::u16string name;
  };

  std::string ttyClassDir_;
  std::string devDir_;
  std::vector<Port> ports_;
  bool open_ = false;
};

}  // namespace lorvane
