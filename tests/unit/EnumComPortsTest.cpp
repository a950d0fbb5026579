// The sorted port listing over a scripted port source.
#include <gtest/gtest.h>

#include <cctype>

#include "EnumComPorts.h"

namespace lorvane {
namespace {

using Names = std::vector<std::u16string>;

// Values as the registry would hold them: name and raw UTF-16 data.
struct Value {
  std::u16string name;
  std::u16string data;
};

class ScriptedPortSource : public PortSource {
 public:
  bool exists = true;
  std::vector<Value> values;
  int opens = 0;
  int closes = 0;

  bool Open() override {
    if (exists) ++opens;
    return exists;
  }
  long EnumValue(std::uint32_t index, std::uint32_t nameCapacity, std::uint32_t dataCapacityBytes,
                 std::u16string& data) override {
    if (index >= values.size()) return kSourceNoMoreItems;
    const Value& v = values[index];
    if (v.name.size() + 1 > nameCapacity || v.data.size() * 2 > dataCapacityBytes) return kSourceMoreData;
    data = v.data;
    return kSourceSuccess;
  }
  void Close() override { ++closes; }
  int Compare(std::u16string_view a, std::u16string_view b) override {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
      int ca = std::tolower(static_cast<int>(a[i])), cb = std::tolower(static_cast<int>(b[i]));
      if (ca != cb) return ca - cb;
    }
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
  }
};

Value Port(const std::u16string& name) {
  return {u"\\Device\\Serial" + name, name + u'\0'};
}

TEST(EnumComPortsTest, SortsNamesAsTextNotAsNumbers) {
  ScriptedPortSource source;
  source.values = {Port(u"COM3"), Port(u"COM10"), Port(u"COM1"), Port(u"com2")};
  Names list = {u"old"};
  EnumComPorts(source, list);
  EXPECT_EQ(list, (Names{u"COM1", u"COM10", u"com2", u"COM3"}));
  EXPECT_EQ(source.closes, 1);
}

TEST(EnumComPortsTest, MissingSourceLeavesTheListAsItWas) {
  ScriptedPortSource source;
  source.exists = false;
  Names list = {u"COM4", u"COM2"};
  EnumComPorts(source, list);
  EXPECT_EQ(list, (Names{u"COM4", u"COM2"}));
  EXPECT_EQ(source.closes, 0);
}

TEST(EnumComPortsTest, EmptySourceEmptiesTheList) {
  ScriptedPortSource source;
  Names list = {u"COM4"};
  EnumComPorts(source, list);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(source.closes, 1);
}

TEST(EnumComPortsTest, DataWithoutTerminatorAndDuplicatesAreKept) {
  ScriptedPortSource source;
  source.values = {{u"a", u"COM5"}, Port(u"COM5"), {u"b", std::u16string(u"COM6\0junk", 9)}};
  Names list;
  EnumComPorts(source, list);
  EXPECT_EQ(list, (Names{u"COM5", u"COM5", u"COM6"}));
}

TEST(EnumComPortsTest, AValueTooLongEndsTheListingThere) {
  ScriptedPortSource source;
  // 129 characters and the terminator fill the 260-byte buffer exactly; 130 do not.
  std::u16string longest(129, u'X');
  source.values = {Port(u"COM9"), Port(longest), Port(std::u16string(130, u'Y')), Port(u"COM1")};
  Names list;
  EnumComPorts(source, list);
  EXPECT_EQ(list, (Names{u"COM9", longest}));

  source.values = {Port(u"COM2"), {std::u16string(260, u'n'), u"COM3"}, Port(u"COM1")};
  EnumComPorts(source, list);
  EXPECT_EQ(list, (Names{u"COM2"}));
  EXPECT_EQ(source.closes, 2);
}

}  // namespace
}  // namespace lorvane
