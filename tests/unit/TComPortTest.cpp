// The serial port object against a recording comm API.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "Error.h"
#include "ErrorMessage.h"
#include "FakeCommApi.h"
#include "TComPort.h"
#include "Utf.h"

namespace lorvane {
namespace {

using Calls = std::vector<std::string>;

class TComPortTest : public ::testing::Test {
 protected:
  // Declared before port because members are built in declaration order and destroyed in reverse:
  // the fake exists before the port is constructed from it and still exists when the port's
  // destructor runs.
  FakeCommApi api;
  TComPort port{api};
};

// Construction alone must not reach the API; every default is read back from the object's own
// copies of the DCB and timeouts.
TEST_F(TComPortTest, NewObjectIsClosedWithDefaults) {
  EXPECT_FALSE(port.Connected());
  EXPECT_EQ(port.Handle(), kInvalidCommHandle);
  EXPECT_EQ(port.Port(), u"COM1");
  EXPECT_EQ(port.BaudRate(), 9600u);
  EXPECT_TRUE(port.RTS());
  EXPECT_TRUE(port.DTR());
  EXPECT_EQ(port.InBufSize(), 1600u);
  EXPECT_EQ(port.OutBufSize(), 1600u);

  const Dcb& dcb = port.DCB();
  EXPECT_EQ(dcb.DCBlength, 28u);
  EXPECT_EQ(dcb.Flags, 0u);  // no flow control, DTR/RTS driven only by explicit commands
  EXPECT_EQ(dcb.ByteSize, 8);
  EXPECT_EQ(dcb.Parity, 0);
  EXPECT_EQ(dcb.StopBits, 0);
  EXPECT_EQ(dcb.XonLim, 0);
  EXPECT_EQ(dcb.XonChar, 0);

  const CommTimeouts& t = port.GetCommTimeouts();
  EXPECT_EQ(t.ReadIntervalTimeout, 0xFFFFFFFFu);
  EXPECT_EQ(t.ReadTotalTimeoutMultiplier, 0u);
  EXPECT_EQ(t.ReadTotalTimeoutConstant, 0u);
  EXPECT_EQ(t.WriteTotalTimeoutMultiplier, 0u);
  EXPECT_EQ(t.WriteTotalTimeoutConstant, 0u);
  EXPECT_TRUE(api.calls.empty());
}

// Setters on a closed object only store values, and Connect then sends them in a fixed order. The
// recorded strings show that RTS off is sent as Escape 4 and DTR on as Escape 5, with RTS always
// before DTR.
TEST_F(TComPortTest, ConnectAppliesSettingsInOrder) {
  port.SetPort(u"COM7");
  port.SetBaudRate(115200);
  port.SetRTS(false);  // closed: only stored
  port.SetDTR(true);
  EXPECT_TRUE(api.calls.empty());

  port.Connect();

  EXPECT_TRUE(port.Connected());
  EXPECT_EQ(port.Handle(), FakeCommApi::kHandle);
  EXPECT_EQ(api.calls, (Calls{"CreateFile \\\\.\\COM7", "SetCommState 115200", "Escape 4", "Escape 5",
                              "SetCommTimeouts", "SetupComm 1600 1600", "PurgeComm 15"}));
  // The structure handed to SetCommState matches the object's DCB byte for byte, so nothing is
  // changed between the object and the driver.
  EXPECT_EQ(std::memcmp(&api.lastDcb, &port.DCB(), sizeof(Dcb)), 0);
  EXPECT_EQ(api.lastTimeouts.ReadIntervalTimeout, 0xFFFFFFFFu);
}

// The name is not checked: an empty name still opens, as the bare device prefix.
TEST_F(TComPortTest, EmptyPortNameOpensTheBarePrefix) {
  port.SetPort(u"");
  port.Connect();
  EXPECT_EQ(api.calls.front(), "CreateFile \\\\.\\");
}

// One open failure case: the error code the fake CreateFile reports and the message the thrown
// error must carry.
struct OpenFailure {
  std::uint32_t error;
  const char* message;
};

class TComPortOpenFailureTest : public TComPortTest, public ::testing::WithParamInterface<OpenFailure> {};

// A failed open stops before any configuration step and leaves the object closed. Both the code
// 123 and the code 0 fall back to the same message.
TEST_P(TComPortOpenFailureTest, LeavesTheObjectClosed) {
  api.Fail("CreateFile", GetParam().error);
  EXPECT_EQ(MessageOf([&] { port.Connect(); }), GetParam().message);
  EXPECT_FALSE(port.Connected());
  EXPECT_EQ(api.calls, (Calls{"CreateFile \\\\.\\COM1"}));

  // Nothing else changed: the next attempt succeeds once the port is there.
  api.Succeed("CreateFile");
  // The same object connects once CreateFile succeeds, so the failure left no half-open state
  // behind.
  port.Connect();
  EXPECT_TRUE(port.Connected());
}

INSTANTIATE_TEST_SUITE_P(Errors, TComPortOpenFailureTest,
                         ::testing::Values(OpenFailure{2, "Попытка открыть несуществующий COM-порт."},
                                           OpenFailure{5, "Порт занят другой программой."},
                                           OpenFailure{123, "COM-порт не выбран или неизвестная ошибка."},
                                           OpenFailure{0, "COM-порт не выбран или неизвестная ошибка."}));

// One configuration failure case: the API call made to fail, the message expected for it, and the
// number of recorded calls.
struct ConfigFailure {
  const char* call;
  const char* message;
  std::size_t callsMade;  // calls up to and including the failing one
};

class TComPortConfigFailureTest : public TComPortTest, public ::testing::WithParamInterface<ConfigFailure> {};

// Every step fails with the same code 31, so only the failing step decides the message. The counts
// follow the Connect order: SetCommState is call 2, and after the two line commands
// SetCommTimeouts is call 5, SetupComm is call 6 and PurgeComm is call 7. The handle stays open
// and Connected reports true.
TEST_P(TComPortConfigFailureTest, LeavesTheDeviceOpenAndStopsThere) {
  api.Fail(GetParam().call, 31);
  EXPECT_EQ(MessageOf([&] { port.Connect(); }), GetParam().message);
  EXPECT_TRUE(port.Connected());
  EXPECT_EQ(api.calls.size(), GetParam().callsMade);
  EXPECT_TRUE(api.open);

  // A second Connect neither reopens nor configures anything, and reports nothing.
  api.calls.clear();
  // The object already holds a handle, so this Connect returns at once and does not retry the step
  // that failed.
  EXPECT_NO_THROW(port.Connect());
  EXPECT_TRUE(api.calls.empty());

  port.Disconnect();
  EXPECT_FALSE(port.Connected());
  EXPECT_EQ(api.calls, (Calls{"CloseHandle"}));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, TComPortConfigFailureTest,
    ::testing::Values(ConfigFailure{"SetCommState", "Не удалось настроить COM-порт.", 2},
                      ConfigFailure{"SetCommTimeouts", "Не удалось настроить таймауты COM-порта.", 5},
                      ConfigFailure{"SetupComm", "Не удалось задать размеры буферов COM-порта.", 6},
                      ConfigFailure{"PurgeComm", "Не удалось очистить буферы COM-порта.", 7}));

// Line commands that fail are swallowed, both inside Connect, which still runs on to the purge,
// and from a setter while the port is open.
TEST_F(TComPortTest, LineCommandFailuresAreIgnored) {
  api.Fail("Escape", 50);  // a pty has no modem lines
  EXPECT_NO_THROW(port.Connect());
  EXPECT_EQ(api.calls.back(), "PurgeComm 15");
  EXPECT_NO_THROW(port.SetDTR(false));
}

// While the port is open, settings are only stored and a second Connect sends nothing. They reach
// the driver only at the next opening.
TEST_F(TComPortTest, ConnectWhileOpenAppliesNothing) {
  port.Connect();
  api.calls.clear();
  port.SetBaudRate(300);
  port.SetPort(u"COM9");
  port.SetCommTimeouts(CommTimeouts{});
  port.Connect();
  EXPECT_TRUE(api.calls.empty());
  EXPECT_EQ(port.BaudRate(), 300u);

  port.Disconnect();
  port.Connect();
  // The calls were not cleared after Disconnect, so calls[0] is its CloseHandle and the opening
  // starts at index 1.
  EXPECT_EQ(api.calls[1], "CreateFile \\\\.\\COM9");
  EXPECT_EQ(api.calls[2], "SetCommState 300");
  // The default-constructed timeouts stored while the port was open are the ones sent at this
  // opening.
  EXPECT_EQ(api.lastTimeouts.ReadIntervalTimeout, 0u);
}

// Each assignment is sent even when the value is unchanged, so setting DTR off twice gives two
// Escape 6 calls. From these calls, RTS on is Escape 3, RTS off is Escape 4, DTR on is Escape 5
// and DTR off is Escape 6.
TEST_F(TComPortTest, LineSetterSendsEveryAssignmentWhileOpen) {
  port.Connect();
  api.calls.clear();
  port.SetDTR(false);
  port.SetDTR(false);
  port.SetRTS(true);
  port.SetRTS(false);
  port.SetDTR(true);
  EXPECT_EQ(api.calls, (Calls{"Escape 6", "Escape 6", "Escape 3", "Escape 4", "Escape 5"}));
  EXPECT_FALSE(port.RTS());
  EXPECT_TRUE(port.DTR());

  // Settings survive a disconnect and reach the next opening: RTS before DTR.
  port.Disconnect();
  api.calls.clear();
  port.Connect();
  // With the log cleared after Disconnect, index 0 is CreateFile and index 1 is SetCommState, so
  // the stored RTS and DTR commands are at indexes 2 and 3.
  EXPECT_EQ(api.calls[2], "Escape 4");
  EXPECT_EQ(api.calls[3], "Escape 5");
}

// A closed object reads 0 bytes and leaves the buffer untouched, and it writes and disconnects
// silently. Its line setters still store their values.
TEST_F(TComPortTest, OperationsOnAClosedObjectAreQuiet) {
  char buffer[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(port.Read(buffer, sizeof buffer), 0u);
  EXPECT_EQ(std::string(buffer, 4), "xxxx");
  EXPECT_NO_THROW(port.Write("abc", 3));
  EXPECT_NO_THROW(port.Disconnect());
  port.SetRTS(false);
  port.SetDTR(false);
  EXPECT_FALSE(port.RTS());
  EXPECT_FALSE(port.DTR());
  EXPECT_TRUE(api.calls.empty());
}

// Reads never return more than the size asked for: the 10 pending bytes come back as 4, then as
// the remaining 6, then 0.
TEST_F(TComPortTest, ReadsWhatArrivedInPiecesOfTheAskedSize) {
  api.pending = "stale";  // bytes received before the opening are purged
  port.Connect();
  char buffer[8];
  EXPECT_EQ(port.Read(buffer, sizeof buffer), 0u);

  api.pending = "0123456789";
  ASSERT_EQ(port.Read(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  ASSERT_EQ(port.Read(buffer, sizeof buffer), 6u);
  EXPECT_EQ(std::string(buffer, 6), "456789");
  EXPECT_EQ(port.Read(buffer, sizeof buffer), 0u);
}

// The whole buffer goes out in a single WriteFile of its full length.
TEST_F(TComPortTest, WriteSendsTheWholeBuffer) {
  port.Connect();
  port.Write("hello", 5);
  EXPECT_EQ(api.written, "hello");
  EXPECT_EQ(api.calls.back(), "WriteFile 5");
}

// Read and write errors throw, but the handle stays open. A WriteFile failing with kErrorIoPending
// is treated as success.
TEST_F(TComPortTest, ReadAndWriteFailuresKeepThePortOpen) {
  port.Connect();
  char buffer[8];
  api.Fail("ReadFile", 22);
  EXPECT_EQ(MessageOf([&] { port.Read(buffer, sizeof buffer); }), "Ошибка чтения из COM-порта.");
  EXPECT_TRUE(port.Connected());

  api.Fail("WriteFile", 22);
  EXPECT_EQ(MessageOf([&] { port.Write("a", 1); }), "Ошибка записи в COM-порт.");
  EXPECT_TRUE(port.Connected());

  // A write still pending in the driver is no failure.
  api.Fail("WriteFile", kErrorIoPending);
  EXPECT_NO_THROW(port.Write("a", 1));
}

// Not a fixture test, so that the port can go out of scope while the fake is still there to be
// checked.
TEST(TComPortLifetimeTest, DestructionClosesTheDevice) {
  FakeCommApi api;
  {
    TComPort port(api);
    port.Connect();
  }
  EXPECT_EQ(api.calls.back(), "CloseHandle");
  EXPECT_FALSE(api.open);
}

}  // namespace
}  // namespace lorvane
