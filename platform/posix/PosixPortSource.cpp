// The serial ports of a Linux system.
#include "PosixPortSource.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

#include "Utf.h"

namespace lorvane {

namespace {

namespace fs = std::filesystem;

constexpr long kErrorInvalidHandle = 6;

// The serial core gives every port it registers a "type"; 0 (PORT_UNKNOWN) is a slot with no UART
// behind it, such as the ttyS1 to ttyS31 a PC kernel always creates.
bool HasNoUart(const fs::path& ttyDir) {
  std::ifstream type(ttyDir / "type");
  int value = -1;
  return type >> value && value == 0;
}

// Orders a code unit: punctuation and symbols, then digits, then letters (case folded), then the rest.
std::pair<int, char16_t> SortKey(char16_t unit) {
  if (unit >= u'a' && unit <= u'z') return {2, unit};
  if (unit >= u'A' && unit <= u'Z') return {2, static_cast<char16_t>(unit - u'A' + u'a')};
  if (unit >= u'0' && unit <= u'9') return {1, unit};
  if (unit < 0x80) return {0, unit};
  return {3, unit};
}

}  // namespace

PosixPortSource::PosixPortSource(std::string ttyClassDir, std::string devDir)
    : ttyClassDir_(std::move(ttyClassDir)), devDir_(std::move(devDir)) {}

bool PosixPortSource::Open() {
  std::error_code error;
  fs::directory_iterator entries(ttyClassDir_, error);
  if (error) return false;
  ports_.clear();
  for (const fs::directory_entry& entry : entries) {
    const fs::path& ttyDir = entry.path();
    // Virtual terminals, ptys and the console have no device behind them.
    if (!fs::exists(ttyDir / "device", error) || HasNoUart(ttyDir)) continue;
    const std::string name = ttyDir.filename().string();
    const fs::path deviceFile = fs::path(devDir_) / name;
    if (!fs::exists(deviceFile, error)) continue;
    ports_.push_back({Utf8ToUtf16(deviceFile.string()), Utf8ToUtf16(name)});
  }
  std::sort(ports_.begin(), ports_.end(), [](const Port& a, const Port& b) { return a.name < b.name; });
  open_ = true;
  return true;
}

long PosixPortSource::EnumValue(std::uint32_t index, std::uint32_t nameCapacity,
                                std::uint32_t dataCapacityBytes, std::u16string& data) {
  if (!open_) return kErrorInvalidHandle;
  if (index >= ports_.size()) return kSourceNoMoreItems;
  const Port& port = ports_[index];
  // Registry string data carries its terminator.
  if (port.deviceFile.size() >= nameCapacity || (port.name.size() + 1) * sizeof(char16_t) > dataCapacityBytes)
    return kSourceMoreData;
  data = port.name;
  data.push_back(u'\0');
  return kSourceSuccess;
}

void PosixPortSource::Close() {
  ports_.clear();
  open_ = false;
}

int PosixPortSource::Compare(std::u16string_view a, std::u16string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto keyA = SortKey(a[i]), keyB = SortKey(b[i]);
    if (keyA != keyB) return keyA < keyB ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::unique_ptr<PortSource> CreateSystemPortSource() {
  return std::make_unique<PosixPortSource>();
}

}  // namespace lorvane
