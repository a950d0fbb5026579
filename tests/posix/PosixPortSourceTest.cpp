// The port listing on Linux, over a sysfs and /dev laid out by the test, and its name order.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "EnumComPorts.h"
#include "PosixPortSource.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;

// The fixture builds a private tree under /tmp with directories that stand for sysfs's tty class
// and for /dev, and removes it whole at the end. mkdtemp fills the pattern in place.
class PosixPortSourceTest : public ::testing::Test {
 protected:
  PosixPortSourceTest() {
    char pattern[] = "/tmp/lorvane-ports-XXXXXX";
    root_ = ::mkdtemp(pattern);
    fs::create_directories(ClassDir());
    fs::create_directories(DevDir());
  }
  ~PosixPortSourceTest() override { fs::remove_all(root_); }

  fs::path ClassDir() const { return root_ / "class-tty"; }
  fs::path DevDir() const { return root_ / "dev"; }

  // A tty as sysfs shows it; `uartType` < 0 leaves out the serial core's "type" attribute.
  void AddTty(const std::string& name, bool hasDevice, int uartType = -1, bool hasNode = true) {
    const fs::path dir = ClassDir() / name;
    fs::create_directories(dir);
    // A "device" subdirectory marks a tty backed by a device; tty0 below has none.
    if (hasDevice) fs::create_directories(dir / "device");
    if (uartType >= 0) std::ofstream(dir / "type") << uartType << "\n";
    // An empty file stands for the /dev node.
    if (hasNode) std::ofstream(DevDir() / name).flush();
  }

  std::vector<std::u16string> List() {
    PosixPortSource source(ClassDir().string(), DevDir().string());
    // The list is seeded with "untouched" so a test can tell a list that was emptied from one left
    // alone.
    std::vector<std::u16string> list{u"untouched"};
    EnumComPorts(source, list);
    return list;
  }

  fs::path root_;
};

// Only ttys with a device, a /dev node and, where a type is given, a non-zero type are kept.
// ttyUSB10 follows ttyUSB0 because names are ordered character by character.
TEST_F(PosixPortSourceTest, ListsTtysWithADeviceAndANodeSortedByName) {
  AddTty("ttyUSB0", true);
  AddTty("ttyACM0", true);
  AddTty("ttyS0", true, 4);            // a 16550A
  AddTty("ttyS1", true, 0);            // a serial core slot with no UART behind it
  AddTty("tty0", false);               // a virtual terminal
  AddTty("ttyUSB1", true, -1, false);  // no /dev node
  AddTty("ttyUSB10", true);
  EXPECT_EQ(List(), (std::vector<std::u16string>{u"ttyACM0", u"ttyS0", u"ttyUSB0", u"ttyUSB10"}));
}

TEST_F(PosixPortSourceTest, NoPortsEmptiesTheList) {
  AddTty("tty0", false);
  EXPECT_TRUE(List().empty());
}

// Without the class directory the listing leaves the list's old contents in place.
TEST_F(PosixPortSourceTest, MissingTtyClassLeavesTheListAsItWas) {
  fs::remove_all(ClassDir());
  EXPECT_EQ(List(), (std::vector<std::u16string>{u"untouched"}));
}

TEST_F(PosixPortSourceTest, ValuesAreShapedLikeTheRegistryKey) {
  AddTty("ttyUSB0", true);
  PosixPortSource source(ClassDir().string(), DevDir().string());
  std::u16string data;
  // EnumValue before Open fails.
  EXPECT_NE(source.EnumValue(0, 260, 260, data), kSourceSuccess);  // not open yet
  ASSERT_TRUE(source.Open());
  ASSERT_EQ(source.EnumValue(0, 260, 260, data), kSourceSuccess);
  // The data is the tty name with its terminating null, 8 code units.
  EXPECT_EQ(data, std::u16string(u"ttyUSB0\0", 8));
  // The value's name is the device file; it and the data must fit their buffers.
  const std::uint32_t deviceFileLength = static_cast<std::uint32_t>((DevDir() / "ttyUSB0").string().size());
  // A name buffer of exactly the path's length is too small by the terminator, so one more is
  // needed.
  EXPECT_EQ(source.EnumValue(0, deviceFileLength, 260, data), kSourceMoreData);
  EXPECT_EQ(source.EnumValue(0, deviceFileLength + 1, 260, data), kSourceSuccess);
  // The data size counts bytes including the null: 8 UTF-16 units are 16 bytes, so 15 is too
  // small.
  EXPECT_EQ(source.EnumValue(0, 260, 15, data), kSourceMoreData);
  EXPECT_EQ(source.EnumValue(0, 260, 16, data), kSourceSuccess);
  EXPECT_EQ(source.EnumValue(1, 260, 260, data), kSourceNoMoreItems);
  source.Close();
}

// The default source reads the real system, so all it can check is that each listed name exists
// under /dev. The name is narrowed unit by unit, which is only right for ASCII names.
TEST_F(PosixPortSourceTest, SystemListingNamesExistingDevices) {
  PosixPortSource source;
  std::vector<std::u16string> list{u"untouched"};
  EnumComPorts(source, list);
  for (const std::u16string& name : list)
    EXPECT_TRUE(fs::exists("/dev/" + std::string(name.begin(), name.end())));
}

struct CompareCase {
  std::u16string a, b;
  int sign;
};

class PortNameOrderTest : public ::testing::TestWithParam<CompareCase> {};

// Only the sign counts, and both argument orders are checked so the order is antisymmetric.
TEST_P(PortNameOrderTest, ComparesLikeWindowsWordSortForAsciiNames) {
  PosixPortSource source;
  const int result = source.Compare(GetParam().a, GetParam().b);
  EXPECT_EQ((result > 0) - (result < 0), GetParam().sign);
  const int reverse = source.Compare(GetParam().b, GetParam().a);
  EXPECT_EQ((reverse > 0) - (reverse < 0), -GetParam().sign);
}

// Digits compare as characters, so COM10 comes before COM3. Case is ignored, letters come after
// digits, an underscore comes before a digit, and the empty name comes before any other.
INSTANTIATE_TEST_SUITE_P(Cases, PortNameOrderTest,
                         ::testing::Values(CompareCase{u"COM1", u"COM10", -1},
                                           CompareCase{u"COM10", u"COM3", -1},
                                           CompareCase{u"COM1", u"COM1", 0}, CompareCase{u"com1", u"COM1", 0},
                                           CompareCase{u"COMa", u"COM2", 1},
                                           CompareCase{u"ttyACM0", u"ttyS0", -1},
                                           CompareCase{u"ttyS0", u"ttyusb0", -1},
                                           CompareCase{u"tty_1", u"tty1", -1}, CompareCase{u"", u"A", -1}));

// stable_sort with Compare < 0 puts {COM3, COM10, COM1} in the order COM1, COM10, COM3.
TEST(PortNameOrder, SortsTheRegistryExampleDigitsAsCharacters) {
  PosixPortSource source;
  std::vector<std::u16string> names{u"COM3", u"COM10", u"COM1"};
  std::stable_sort(names.begin(), names.end(),
                   [&](const auto& a, const auto& b) { return source.Compare(a, b) < 0; });
  EXPECT_EQ(names, (std::vector<std::u16string>{u"COM1", u"COM10", u"COM3"}));
}

}  // namespace
}  // namespace lorvane
