// The port listing over the registry key that Wine fills from its port mappings.
#include <algorithm>
#include <string>
#include <vector>

#include "EnumComPorts.h"
#include "PortFixtureTest.h"
#include "PortSource.h"
#include "Utf.h"

namespace lorvane {
namespace {

using PortListTest = PortFixtureTest;

std::string Joined(const std::vector<std::u16string>& names) {
  std::string text;
  for (const auto& name : names) text += Utf16ToUtf8(name) + " ";
  return text;
}

TEST_F(PortListTest, ListsTheMappedPortsSortedAsTextReplacingTheList) {
  auto source = CreateSystemPortSource();
  std::vector<std::u16string> list = {u"left over"};
  EnumComPorts(*source, list);
  // Wine adds a port of its own for every /dev/ttyS*: look at ours only.
  std::vector<std::u16string> ours;
  std::copy_if(list.begin(), list.end(), std::back_inserter(ours), [](const std::u16string& name) {
    return std::count(std::begin(fixture::kListedPorts), std::end(fixture::kListedPorts), name) > 0;
  });
  EXPECT_EQ(ours, (std::vector<std::u16string>{u"COM1", u"COM10", u"COM3"})) << Joined(list);
  // Names come exactly as the port is opened: a stored port name finds its entry by plain comparison.
  EXPECT_EQ(std::count(list.begin(), list.end(), fixture::kBoardPort), 1) << Joined(list);
  EXPECT_EQ(std::count(list.begin(), list.end(), u"left over"), 0);
}

}  // namespace
}  // namespace lorvane
