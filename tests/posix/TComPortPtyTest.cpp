// The serial port object driving a real pseudo-terminal through the POSIX comm API, with the test
// playing the board at the other end.
#include <asm/termbits.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "Error.h"
#include "ErrorMessage.h"
#include "PosixCommApi.h"
#include "PtyPair.h"
#include "TComPort.h"
#include "Utf.h"

namespace lorvane {
namespace {

using namespace std::chrono_literals;

// Tests TComPort over PosixCommApi against a real pseudo-terminal. The fixture builds a PtyPair
// and points the port at its slave. Each test plays the board through the master with BoardWrite
// and BoardRead, then checks the bytes, the timings, the line settings read back from the slave's
// termios, and the error texts that MessageOf captures. AllByteValues gives bytes 0 to 255 in
// order, so one exchange covers every value. Settings given with SetBaudRate or SetDCB reach the
// line only when the port opens. Several tests open the same slave from a second port or a child
// process to check that the slave is held by one opener.
std::string AllByteValues() {
  std::string bytes(256, '\0');
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
  return bytes;
}

class TComPortPtyTest : public ::testing::Test {
 protected:
  // The port name is set before any test calls Connect. gtest builds a new fixture for each test,
  // so every test gets its own pty and port.
  TComPortPtyTest() { port.SetPort(board.PortName()); }

  // Polls the port as the receive loop does until `count` bytes came or time is up.
  std::string ReadFromPort(std::size_t count, std::chrono::milliseconds timeout = 5s) {
    std::string received;
    char buffer[65536];
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The loop stops at `count` bytes or at the deadline. Each read asks for no more than the
    // buffer holds and no more than is still missing, so the result never exceeds `count`. For
    // example, with count 300 and 256 bytes already in, it asks for min(65536, 44) = 44.
    while (received.size() < count && std::chrono::steady_clock::now() < deadline) {
      const std::uint32_t n =
          port.Read(buffer, static_cast<std::uint32_t>(std::min(sizeof buffer, count - received.size())));
      // Read gives 0 when nothing waits, and the 1 ms sleep keeps the poll from spinning.
      // Appending zero bytes changes nothing.
      if (n == 0) std::this_thread::sleep_for(1ms);
      received.append(buffer, n);
    }
    return received;
  }

  PtyPair board;
  PosixCommApi api;
  // Members initialize in declaration order, so board and api exist before port is built from api,
  // and port is destroyed first.
  TComPort port{api};
};

TEST_F(TComPortPtyTest, ExchangesEveryByteValueUnchangedBothWays) {
  port.Connect();
  ASSERT_TRUE(port.Connected());
  // CR, LF, ^C, XON/XOFF, DEL, NUL and high bytes pass untouched: no line discipline in the way.
  const std::string bytes = "Hello\r\n" + AllByteValues() + "\r\r\n\n";
  board.BoardWrite(bytes);
  // If the line discipline translated or swallowed any byte, the size or the content would differ
  // here.
  EXPECT_EQ(ReadFromPort(bytes.size()), bytes);

  // The same bytes go the other way and are read on the master.
  port.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  EXPECT_EQ(board.BoardRead(bytes.size()), bytes);
}

TEST_F(TComPortPtyTest, ReadReturnsAtOnceWhenNothingArrived) {
  port.Connect();
  char buffer[64];
  std::memset(buffer, 'x', sizeof buffer);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 100; ++i) ASSERT_EQ(port.Read(buffer, sizeof buffer), 0u);
  // A read that waited for data would take at least a time-out each; the bound leaves room for a busy
  // machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  // The buffer still holds its fill byte, so a read that returned 0 stored nothing.
  EXPECT_EQ(buffer[0], 'x');
}

TEST_F(TComPortPtyTest, BytesSentBeforeConnectAreNeverDelivered) {
  board.BoardWrite("stale bytes from before");
  // All 23 stale bytes sit in the slave's input queue before Connect. The test therefore checks
  // that Connect discards them, and does not race their arrival.
  ASSERT_TRUE(board.WaitPendingForPort(23));
  port.Connect();
  board.BoardWrite("fresh");
  ASSERT_TRUE(board.WaitPendingForPort(5));
  // Asking for up to 100 bytes within 200 ms lets any stale bytes that survived show up next to
  // the five expected ones.
  EXPECT_EQ(ReadFromPort(100, 200ms), "fresh");
}

TEST_F(TComPortPtyTest, SmallReadReturnsExactlyItsSizeAndTheRestFollows) {
  port.Connect();
  board.BoardWrite("0123456789");
  ASSERT_TRUE(board.WaitPendingForPort(10));
  char buffer[16] = {};
  // The queue holds 10 bytes. A 4-byte read takes exactly 4, a 16-byte read then takes the
  // remaining 6, and a third read finds nothing and returns 0.
  ASSERT_EQ(port.Read(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  ASSERT_EQ(port.Read(buffer, 16), 6u);
  EXPECT_EQ(std::string(buffer, 6), "456789");
  EXPECT_EQ(port.Read(buffer, 16), 0u);
}

TEST_F(TComPortPtyTest, WriteReturnsWhenEverythingIsWritten) {
  port.Connect();
  // Far more than a pty holds, so the write has to wait for a slow board to make room.
  std::string bytes(1 << 20, '\0');
  // Adding i/251 to i*7 makes the pattern drift against its 256-byte cycle, so a shifted or
  // repeated chunk differs from the original.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  std::string received;
  std::thread reader([&] {
    // The reader starts late, so Write finds the pty full and has to wait until the board drains
    // it. BoardRead allows 20 s for the whole megabyte.
    std::this_thread::sleep_for(50ms);
    received = board.BoardRead(bytes.size(), 20s);
  });
  port.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  reader.join();
  // The size is compared first and the content with EXPECT_TRUE, so a mismatch does not print a
  // megabyte of text.
  ASSERT_EQ(received.size(), bytes.size());
  EXPECT_TRUE(received == bytes);
}

TEST_F(TComPortPtyTest, ConnectAppliesRawLineSettingsAtNineThousandSixHundred) {
  port.Connect();
  const LineSettings s = board.SlaveSettings();
  // With no settings given, Connect sets 9600 both ways, 8 data bits, no parity, one stop bit and
  // no hardware flow control, with the receiver on and the modem lines ignored. It turns off every
  // input, output and local flag that would alter bytes.
  EXPECT_EQ(s.outputSpeed, 9600u);
  EXPECT_EQ(s.inputSpeed, 9600u);
  EXPECT_EQ(s.controlFlags & CSIZE, static_cast<std::uint32_t>(CS8));
  EXPECT_EQ(s.controlFlags & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_NE(s.controlFlags & CREAD, 0u);
  EXPECT_NE(s.controlFlags & CLOCAL, 0u);
  EXPECT_EQ(s.localFlags & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(s.inputFlags & (ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP | INPCK | BRKINT), 0u);
  EXPECT_EQ(s.outputFlags & OPOST, 0u);
}

class TComPortSpeedTest : public TComPortPtyTest, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(TComPortSpeedTest, SpeedReadsBackExactly) {
  // The speed is set before Connect, because settings apply only when the port opens.
  port.SetBaudRate(GetParam());
  port.Connect();
  // An exact read-back means that rounding to a nearby standard speed would fail, even for 74880
  // or 250000.
  EXPECT_EQ(board.SlaveSettings().outputSpeed, GetParam());
  EXPECT_EQ(board.SlaveSettings().inputSpeed, GetParam());
}

// Every speed of the speed list, the odd ones (74880, 250000) included.
INSTANTIATE_TEST_SUITE_P(Speeds, TComPortSpeedTest,
                         ::testing::Values(300u, 1200u, 2400u, 4800u, 9600u, 19200u, 38400u, 57600u, 74880u,
                                           115200u, 230400u, 250000u, 500000u, 1000000u, 2000000u));

TEST_F(TComPortPtyTest, ConnectOnAnOpenPortAppliesNothingUntilReopened) {
  port.Connect();
  const CommHandle handle = port.Handle();
  port.SetBaudRate(115200);
  // A second Connect on an open port keeps the same handle and leaves the line at 9600. Only
  // Disconnect followed by Connect applies 115200.
  port.Connect();
  EXPECT_EQ(port.Handle(), handle);
  EXPECT_EQ(board.SlaveSettings().outputSpeed, 9600u);
  port.Disconnect();
  port.Connect();
  EXPECT_EQ(board.SlaveSettings().outputSpeed, 115200u);
}

TEST_F(TComPortPtyTest, SecondOpenerInThisProcessIsTurnedAway) {
  port.Connect();
  PosixCommApi otherApi;
  TComPort other(otherApi);
  other.SetPort(board.PortName());
  // `port` already has the slave open in this process, so the second port gets the busy message
  // and stays disconnected.
  EXPECT_EQ(MessageOf([&] { other.Connect(); }), "Порт занят другой программой.");
  EXPECT_FALSE(other.Connected());
}

TEST_F(TComPortPtyTest, PortHeldByAnotherProgramIsTurnedAway) {
  int toParent[2], toChild[2];
  ASSERT_EQ(::pipe(toParent), 0);
  ASSERT_EQ(::pipe(toChild), 0);
  // The child opens the port and reports its MessageOf result through toParent. It then blocks on
  // toChild until the parent closes the write end, which gives it end of file and lets it exit.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The other program: holds the port until its parent closes the pipe, and says how it went.
    ::close(toParent[0]);
    ::close(toChild[1]);
    PosixCommApi childApi;
    TComPort holder(childApi);
    holder.SetPort(board.PortName());
    const std::string message = MessageOf([&] { holder.Connect(); });
    (void)!::write(toParent[1], message.data(), message.size());
    ::close(toParent[1]);
    char byte;
    (void)!::read(toChild[0], &byte, 1);
    ::_exit(0);
  }
  ::close(toParent[1]);
  ::close(toChild[0]);
  char reply[128];
  // The child writes its message in one call and then closes its end. An n of 0 or less compares
  // as an empty string and fails the assertion.
  const ssize_t n = ::read(toParent[0], reply, sizeof reply);
  ::close(toParent[0]);
  ASSERT_EQ(std::string(reply, n > 0 ? static_cast<std::size_t>(n) : 0), "(no error)");
  // While the child holds the slave, this process gets the same busy message as a second opener
  // within one process does.
  EXPECT_EQ(MessageOf([&] { port.Connect(); }), "Порт занят другой программой.");
  EXPECT_FALSE(port.Connected());
  ::close(toChild[1]);
  // Closing toChild[1] releases the child. waitpid ensures the child has exited, and so has closed
  // the slave, before the retry.
  int status = 0;
  ::waitpid(child, &status, 0);
  // Once the other program is gone the port opens.
  EXPECT_EQ(MessageOf([&] { port.Connect(); }), "(no error)");
}

TEST_F(TComPortPtyTest, DisconnectAndDestructionFreeThePort) {
  port.Connect();
  // After Disconnect another port can open the slave. Leaving the block destroys `other`, which
  // must release the slave so that `port` can connect again.
  port.Disconnect();
  EXPECT_FALSE(port.Connected());
  {
    PosixCommApi otherApi;
    TComPort other(otherApi);
    other.SetPort(board.PortName());
    other.Connect();
    EXPECT_TRUE(other.Connected());
  }
  port.Connect();
  EXPECT_TRUE(port.Connected());
}

TEST_F(TComPortPtyTest, MissingDeviceIsReportedAsNonexistentPort) {
  // A name with no device behind it and a Windows-style name both give the nonexistent-port
  // message.
  port.SetPort(u"ttyLorvaneNoSuchPort");
  EXPECT_EQ(MessageOf([&] { port.Connect(); }), "Попытка открыть несуществующий COM-порт.");
  EXPECT_FALSE(port.Connected());
  port.SetPort(u"COM3");  // a Windows name: no such device file here
  EXPECT_EQ(MessageOf([&] { port.Connect(); }), "Попытка открыть несуществующий COM-порт.");
}

TEST_F(TComPortPtyTest, EmptyPortNameIsReportedAsNoPortChosen) {
  port.SetPort(u"");
  // An empty name gets its own message, distinct from the one for a missing device.
  EXPECT_EQ(MessageOf([&] { port.Connect(); }), "COM-порт не выбран или неизвестная ошибка.");
  EXPECT_FALSE(port.Connected());
}

TEST_F(TComPortPtyTest, RefusedLineSettingsLeaveThePortOpen) {
  Dcb dcb = port.DCB();
  // Nine data bits have no termios setting, so configuring fails after the device has opened. The
  // error is raised but the port stays connected, and a further Connect on the open port raises
  // nothing.
  dcb.ByteSize = 9;
  port.SetDCB(dcb);
  EXPECT_EQ(MessageOf([&] { port.Connect(); }), "Не удалось настроить COM-порт.");
  EXPECT_TRUE(port.Connected());
  EXPECT_EQ(MessageOf([&] { port.Connect(); }), "(no error)");
  port.Disconnect();
  EXPECT_FALSE(port.Connected());
}

TEST_F(TComPortPtyTest, LineCommandsOnAPtyWithoutModemLinesAreHarmless) {
  // A pty has no modem lines. Even so, setting RTS before Connect and DTR twice after must raise
  // nothing and leave the data path working.
  port.SetRTS(false);
  port.Connect();
  port.SetDTR(false);
  port.SetDTR(false);
  port.SetRTS(true);
  EXPECT_TRUE(port.Connected());
  board.BoardWrite("ok");
  EXPECT_EQ(ReadFromPort(2), "ok");
}

TEST_F(TComPortPtyTest, ReadAfterTheBoardHangsUpFailsAndLeavesThePortOpen) {
  port.Connect();
  // After the master closes, a read on the slave reports an error instead of the 0 an empty queue
  // gives. The port raises the read-error message but stays connected until Disconnect.
  board.HangUp();
  char buffer[16];
  EXPECT_EQ(MessageOf([&] { port.Read(buffer, sizeof buffer); }), "Ошибка чтения из COM-порта.");
  EXPECT_TRUE(port.Connected());
  port.Disconnect();
  EXPECT_FALSE(port.Connected());
}

TEST_F(TComPortPtyTest, WriteAfterTheBoardHangsUpFails) {
  port.Connect();
  board.HangUp();
  // Writing to the slave fails too once the master has closed, and the port again stays open.
  EXPECT_EQ(MessageOf([&] { port.Write("x", 1); }), "Ошибка записи в COM-порт.");
  EXPECT_TRUE(port.Connected());
}

}  // namespace
}  // namespace lorvane
