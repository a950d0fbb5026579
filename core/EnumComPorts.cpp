// Lists the system's serial port names, sorted.
#include "EnumComPorts.h"

#include <algorithm>

namespace lorvane {

namespace {

constexpr std::uint32_t kNameCapacity = 260;
constexpr std::uint32_t kDataCapacityBytes = 260;

// Closes the source on every way out once it was opened.
class OpenSource {
 public:
  explicit OpenSource(PortSource& source) : source_(source) {}
  ~OpenSource() { source_.Close(); }
  OpenSource(const OpenSource&) = delete;
  OpenSource& operator=(const OpenSource&) = delete;

 private:
  PortSource& source_;
};

}  // namespace

void EnumComPorts(PortSource& source, std::vector<std::u16string>& list) {
  if (!source.Open()) return;
  OpenSource guard(source);
  std::vector<std::u16string> names;
  std::u16string data;
  // A name or data too long for the buffers ends the listing there, as any other result does.
  for (std::uint32_t index = 0;; ++index) {
    data.clear();
    if (source.EnumValue(index, kNameCapacity, kDataCapacityBytes, data) != kSourceSuccess) break;
    names.emplace_back(data.substr(0, data.find(u'\0')));
  }
  std::stable_sort(names.begin(), names.end(), [&source](const std::u16string& a, const std::u16string& b) {
    return source.Compare(a, b) < 0;
  });
  list = std::move(names);
}

}  // namespace lorvane
