// The POSIX comm API's own rules, beyond what the port object uses: device paths, time-outs,
// refused settings and calls, purging.
#include <asm/termbits.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

#include "PosixCommApi.h"
#include "PosixError.h"
#include "PtyPair.h"

namespace lorvane {
namespace {

using namespace std::chrono_literals;

// Far below the 10 s time-outs that a read must not wait out, far above what a pty read takes on a loaded
// machine.
constexpr std::chrono::milliseconds kPromptly = 5000ms;
// Every bit is set, which is the 32-bit maximum; the read cases below use it in the interval and
// multiplier fields to ask for a wait on the first byte.
constexpr std::uint32_t kMaxDword = 0xFFFFFFFF;
// Large enough that size times the multiplier plus the constant overflows 32 bits.
constexpr std::uint32_t kHuge = 0xFFFFFFFE;

// Each case pairs a Windows-style device path with the device file it should map to.
struct DevicePathCase {
  std::u16string path;
  std::string file;
};

class DeviceFileTest : public ::testing::TestWithParam<DevicePathCase> {};

TEST_P(DeviceFileTest, MapsWindowsDevicePathToDeviceFile) {
  EXPECT_EQ(PosixCommApi::DeviceFileFor(GetParam().path), GetParam().file);
}

// The "\\.\" prefix is stripped and the rest goes under /dev unless it is already an absolute
// path. A name without the prefix maps the same way, and an empty name, with or without the
// prefix, maps to an empty string.
INSTANTIATE_TEST_SUITE_P(Paths, DeviceFileTest,
                         ::testing::Values(DevicePathCase{u"\\\\.\\ttyUSB0", "/dev/ttyUSB0"},
                                           DevicePathCase{u"\\\\.\\ttyACM1", "/dev/ttyACM1"},
                                           DevicePathCase{u"\\\\.\\/dev/pts/7", "/dev/pts/7"},
                                           DevicePathCase{u"\\\\.\\COM3", "/dev/COM3"},
                                           DevicePathCase{u"ttyS0", "/dev/ttyS0"},
                                           DevicePathCase{u"\\\\.\\", ""}, DevicePathCase{u"", ""}));

// The fixture pairs a pseudo-terminal that stands for the board with the API under test.
class PosixCommApiTest : public ::testing::Test {
 protected:
  // Opens the pty's slave through the Windows-style path and sets 9600 baud with 8 data bits, so
  // every test starts from known line settings. Failures are EXPECTs, so the test goes on with
  // whatever handle came back.
  CommHandle Open() {
    const CommHandle handle = api.CreateFile(u"\\\\.\\" + board.PortName());
    EXPECT_NE(handle, kInvalidCommHandle);
    Dcb dcb;
    dcb.DCBlength = sizeof(Dcb);
    dcb.BaudRate = 9600;
    dcb.ByteSize = 8;
    EXPECT_TRUE(api.SetCommState(handle, dcb));
    return handle;
  }

  // How long one ReadFile of `size` bytes takes, and what it returns.
  std::chrono::milliseconds TimedRead(CommHandle handle, std::uint32_t size, std::string& got) {
    // The buffer holds 256 bytes, so every size a case passes must stay at or below that.
    char buffer[256];
    std::uint32_t read = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(api.ReadFile(handle, buffer, size, read));
    got.assign(buffer, read);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  }

  // Members are destroyed in reverse order, so api goes before board.
  PtyPair board;
  PosixCommApi api;
};

// A prefix with no name after it fails as an invalid name.
TEST_F(PosixCommApiTest, EmptyNameFailsAsAnInvalidName) {
  EXPECT_EQ(api.CreateFile(u"\\\\.\\"), kInvalidCommHandle);
  EXPECT_EQ(api.GetLastError(), kErrorInvalidName);
}

TEST_F(PosixCommApiTest, DirectoryIsRefusedAsAccessDenied) {
  EXPECT_EQ(api.CreateFile(u"\\\\.\\/tmp"), kInvalidCommHandle);
  EXPECT_EQ(api.GetLastError(), kErrorAccessDenied);
}

// /dev/null opens, but it is no terminal, so line settings fail as not supported.
TEST_F(PosixCommApiTest, DeviceThatIsNoTtyOpensButRefusesLineSettings) {
  const CommHandle handle = api.CreateFile(u"\\\\.\\/dev/null");
  ASSERT_NE(handle, kInvalidCommHandle);
  Dcb dcb;
  dcb.BaudRate = 9600;
  dcb.ByteSize = 8;
  EXPECT_FALSE(api.SetCommState(handle, dcb));
  EXPECT_EQ(api.GetLastError(), kErrorNotSupported);
  EXPECT_TRUE(api.CloseHandle(handle));
}

// 12345 is a handle that was never handed out. A handle that has already been closed then counts
// as unknown too, so a second close fails.
TEST_F(PosixCommApiTest, CallsOnAnUnknownHandleFailAsInvalidHandle) {
  char buffer[4];
  std::uint32_t count = 0;
  EXPECT_FALSE(api.ReadFile(12345, buffer, sizeof buffer, count));
  EXPECT_EQ(api.GetLastError(), kErrorInvalidHandle);
  EXPECT_FALSE(api.WriteFile(12345, buffer, sizeof buffer, count));
  EXPECT_FALSE(api.PurgeComm(12345, kPurgeAll));
  EXPECT_FALSE(api.CloseHandle(kInvalidCommHandle));
  EXPECT_EQ(api.GetLastError(), kErrorInvalidHandle);
  const CommHandle handle = Open();
  EXPECT_TRUE(api.CloseHandle(handle));
  EXPECT_FALSE(api.CloseHandle(handle));
}

struct RefusedDcbCase {
  const char* what;
  std::uint32_t baudRate;
  std::uint8_t byteSize, parity, stopBits;
};

class RefusedDcbTest : public PosixCommApiTest, public ::testing::WithParamInterface<RefusedDcbCase> {};

// After the refusal the slave still runs at the 9600 that Open set, so a refused DCB changes
// nothing on the device.
TEST_P(RefusedDcbTest, LineSettingsWindowsRefusesAreRefused) {
  const CommHandle handle = Open();
  Dcb dcb;
  dcb.BaudRate = GetParam().baudRate;
  dcb.ByteSize = GetParam().byteSize;
  dcb.Parity = GetParam().parity;
  dcb.StopBits = GetParam().stopBits;
  EXPECT_FALSE(api.SetCommState(handle, dcb)) << GetParam().what;
  EXPECT_EQ(api.GetLastError(), kErrorInvalidParameter);
  EXPECT_EQ(board.SlaveSettings().outputSpeed, 9600u);  // nothing of it applied
}

// The refused settings are speed 0, data bits 4 and 9, parity 5 and stop bits value 3. Two
// combinations are refused as well: value 1, which is 1.5 stop bits, with 8 data bits, and value 2
// with 5 data bits.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedDcbTest,
                         ::testing::Values(RefusedDcbCase{"speed 0", 0, 8, 0, 0},
                                           RefusedDcbCase{"4 data bits", 9600, 4, 0, 0},
                                           RefusedDcbCase{"9 data bits", 9600, 9, 0, 0},
                                           RefusedDcbCase{"parity 5", 9600, 8, 5, 0},
                                           RefusedDcbCase{"stop bits 3", 9600, 8, 0, 3},
                                           RefusedDcbCase{"1.5 stop bits with 8 data bits", 9600, 8, 0, 1},
                                           RefusedDcbCase{"2 stop bits with 5 data bits", 9600, 5, 0, 2}));

// StopBits 2 must set CSTOPB and flag bit 2 must set CRTSCTS. Both are read back from the slave's
// termios2.
TEST_F(PosixCommApiTest, TwoStopBitsAndHardwareFlowControlReachTheDevice) {
  const CommHandle handle = Open();
  Dcb dcb;
  dcb.BaudRate = 19200;
  dcb.ByteSize = 8;
  dcb.StopBits = 2;
  dcb.Flags = 1u << 2;  // fOutxCtsFlow
  ASSERT_TRUE(api.SetCommState(handle, dcb));
  const LineSettings s = board.SlaveSettings();
  EXPECT_EQ(s.outputSpeed, 19200u);
  EXPECT_NE(s.controlFlags & CSTOPB, 0u);
  EXPECT_NE(s.controlFlags & CRTSCTS, 0u);
}

// A pty has no modem lines, so the four RTS and DTR commands fail as not supported. Code 42 is no
// known function and fails as an invalid parameter instead.
TEST_F(PosixCommApiTest, ModemLineCommandsOnAPtyFailAsNotSupported) {
  const CommHandle handle = Open();
  for (std::uint32_t function : {kSetRts, kClrRts, kSetDtr, kClrDtr}) {
    EXPECT_FALSE(api.EscapeCommFunction(handle, function)) << function;
    EXPECT_EQ(api.GetLastError(), kErrorNotSupported) << function;
  }
  EXPECT_FALSE(api.EscapeCommFunction(handle, 42));
  EXPECT_EQ(api.GetLastError(), kErrorInvalidParameter);
}

// The test waits until all seven bytes are queued on the slave, so the purge has something to
// drop. 0x10 lies outside the accepted flags.
TEST_F(PosixCommApiTest, PurgeEmptiesTheInputAndRefusesUnknownFlags) {
  const CommHandle handle = Open();
  board.BoardWrite("pending");
  ASSERT_TRUE(board.WaitPendingForPort(7));
  EXPECT_TRUE(api.PurgeComm(handle, 0x08));  // PURGE_RXCLEAR
  EXPECT_EQ(board.PendingForPort(), 0u);
  EXPECT_FALSE(api.PurgeComm(handle, 0x10));
  EXPECT_EQ(api.GetLastError(), kErrorInvalidParameter);
  EXPECT_TRUE(api.PurgeComm(handle, 0x03));  // the abort flags alone: nothing to abort
}

// All three read fields at the maximum are refused, while the first-byte wait sets the maximum in
// only the interval and the multiplier.
TEST_F(PosixCommApiTest, TimeoutsOfAllMaxdwordAreRefused) {
  const CommHandle handle = Open();
  CommTimeouts timeouts;
  timeouts.ReadIntervalTimeout = timeouts.ReadTotalTimeoutMultiplier = timeouts.ReadTotalTimeoutConstant =
      kMaxDword;
  EXPECT_FALSE(api.SetCommTimeouts(handle, timeouts));
  EXPECT_EQ(api.GetLastError(), kErrorInvalidParameter);
}

struct ReadTimeoutCase {
  const char* what;
  CommTimeouts timeouts;
  std::string sent;  // by the board before the read
  std::uint32_t size;
  std::string got;
  std::chrono::milliseconds atLeast;
};

// gtest prints a case by its name instead of dumping the struct's bytes.
void PrintTo(const ReadTimeoutCase& c, std::ostream* out) {
  *out << c.what;
}

class ReadTimeoutTest : public PosixCommApiTest, public ::testing::WithParamInterface<ReadTimeoutCase> {};

// Waiting for the sent bytes to be queued before the read means the measured time is the
// time-out's rather than the pty's delivery time. Every read must also end well before kPromptly.
TEST_P(ReadTimeoutTest, ReadTakesAsLongAsTheTimeoutsSay) {
  const ReadTimeoutCase& c = GetParam();
  const CommHandle handle = Open();
  ASSERT_TRUE(api.SetCommTimeouts(handle, c.timeouts));
  if (!c.sent.empty()) {
    board.BoardWrite(c.sent);
    ASSERT_TRUE(board.WaitPendingForPort(c.sent.size()));
  }
  std::string got;
  const auto took = TimedRead(handle, c.size, got);
  EXPECT_EQ(got, c.got);
  EXPECT_GE(took, c.atLeast);
  EXPECT_LT(took, kPromptly);
}

// The first three fields are the read interval, multiplier and constant. Lower bounds sit a little
// under the time-outs, 140 for 150 and 45 for 50. For example, a 150 ms constant with only 3 of 10
// bytes sent waits it out and returns those 3. With kHuge, 4 × 0xFFFFFFFE + 0xFFFFFFFE overflows
// 32 bits, yet the full buffer still returns at once.
const ReadTimeoutCase kReadTimeouts[] = {
    {"TotalTimeoutWaitsThatLongForAFullBuffer", {0, 0, 150, 0, 0}, "abc", 10, "abc", 140ms},
    {"TotalTimeoutReturnsAsSoonAsTheBufferIsFull", {0, 0, 10000, 0, 0}, "abcd", 4, "abcd", 0ms},
    {"FirstByteWaitTimesOutWhenNothingCame", {kMaxDword, kMaxDword, 150, 0, 0}, "", 10, "", 140ms},
    // With bytes waiting, the read returns at once instead of waiting out a long time-out.
    {"FirstByteWaitReturnsWithBytesWaiting", {kMaxDword, kMaxDword, 10000, 0, 0}, "xy", 10, "xy", 0ms},
    {"IntervalTimeoutEndsWhenTheLineFallsQuiet", {50, 0, 0, 0, 0}, "abc", 10, "abc", 45ms},
    {"HugeTotalTimeoutsStillRead", {0, kHuge, kHuge, kHuge, kHuge}, "abcd", 4, "abcd", 0ms},
};

// Each instance is named after its case's what, so those strings must be valid test names.
INSTANTIATE_TEST_SUITE_P(Cases, ReadTimeoutTest, ::testing::ValuesIn(kReadTimeouts),
                         [](const ::testing::TestParamInfo<ReadTimeoutCase>& info) {
                           return std::string(info.param.what);
                         });

// Huge write time-outs must not break a write either: all four bytes are written and reach the
// board.
TEST_F(PosixCommApiTest, HugeTotalTimeoutsStillWrite) {
  const CommHandle handle = Open();
  CommTimeouts timeouts;
  timeouts.ReadTotalTimeoutMultiplier = timeouts.ReadTotalTimeoutConstant = kHuge;
  timeouts.WriteTotalTimeoutMultiplier = timeouts.WriteTotalTimeoutConstant = kHuge;
  ASSERT_TRUE(api.SetCommTimeouts(handle, timeouts));
  std::uint32_t written = 0;
  EXPECT_TRUE(api.WriteFile(handle, "wxyz", 4, written));
  EXPECT_EQ(written, 4u);
  EXPECT_EQ(board.BoardRead(4), "wxyz");
}

}  // namespace
}  // namespace lorvane
