// The sorted port listing over a scripted port source.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnumComPorts.h"
#include "ListPortSource.h"

namespace lorvane {
namespace {

using Names = std::vector<std::u16string>;

// Feeds EnumComPorts a ListPortSource with scripted values and checks the resulting list and how
// often the source was closed. Port names ListPortSource::Port, used to build an entry from a
// single name, while braces give explicit two-string entries.
const auto Port = &ListPortSource::Port;

TEST(EnumComPortsTest, SortsNamesAsTextNotAsNumbers) {
  ListPortSource source;
  source.values = {Port(u"COM3"), Port(u"COM10"), Port(u"COM1"), Port(u"com2")};
  Names list = {u"old"};
  // The list is replaced, not appended to. It is sorted as text without regard to case, so COM10
  // comes before com2 and com2 before COM3.
  EnumComPorts(source, list);
  EXPECT_EQ(list, (Names{u"COM1", u"COM10", u"com2", u"COM3"}));
  EXPECT_EQ(source.closes, 1);
}

TEST(EnumComPortsTest, MissingSourceLeavesTheListAsItWas) {
  ListPortSource source;
  // A source that does not exist leaves the list untouched and is never closed.
  source.exists = false;
  Names list = {u"COM4", u"COM2"};
  EnumComPorts(source, list);
  EXPECT_EQ(list, (Names{u"COM4", u"COM2"}));
  EXPECT_EQ(source.closes, 0);
}

TEST(EnumComPortsTest, EmptySourceEmptiesTheList) {
  ListPortSource source;
  Names list = {u"COM4"};
  EnumComPorts(source, list);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(source.closes, 1);
}

TEST(EnumComPortsTest, DataWithoutTerminatorAndDuplicatesAreKept) {
  ListPortSource source;
  // Data is cut at its first NUL, and a name that appears twice stays in the list twice.
  source.values = {{u"a", u"COM5"}, Port(u"COM5"), {u"b", std::u16string(u"COM6\0junk", 9)}};
  Names list;
  EnumComPorts(source, list);
  EXPECT_EQ(list, (Names{u"COM5", u"COM5", u"COM6"}));
}

TEST(EnumComPortsTest, AValueTooLongEndsTheListingThere) {
  ListPortSource source;
  // 129 characters and the terminator fill the 260-byte buffer exactly; 130 do not.
  std::u16string longest(129, u'X');
  // The 130-character value ends the listing, so COM1 after it never shows.
  source.values = {Port(u"COM9"), Port(longest), Port(std::u16string(130, u'Y')), Port(u"COM1")};
  Names list;
  EnumComPorts(source, list);
  EXPECT_EQ(list, (Names{u"COM9", longest}));

  // A 260-character value name, not its data, ends the listing too. closes counts both runs.
  source.values = {Port(u"COM2"), {std::u16string(260, u'n'), u"COM3"}, Port(u"COM1")};
  EnumComPorts(source, list);
  EXPECT_EQ(list, (Names{u"COM2"}));
  EXPECT_EQ(source.closes, 2);
}

}  // namespace
}  // namespace lorvane
