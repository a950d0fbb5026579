// The port object over the Win32 comm API, against COM ports that Wine maps to ptys.
#include <windows.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "CommApi.h"
#include "Error.h"
#include "PortFixtureTest.h"
#include "TComPort.h"
#include "Utf.h"

namespace lorvane {
namespace {

using namespace std::chrono_literals;

class SerialPortTest : public PortFixtureTest {
 protected:
  // Reads in small pieces until `count` bytes came or a generous bound passed; each piece must respect the
  // size asked for.
  std::string ReadAtLeast(std::size_t count) {
    std::string received;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    char piece[7];
    while (received.size() < count && std::chrono::steady_clock::now() < deadline) {
      const std::uint32_t got = port_.Read(piece, sizeof piece);
      EXPECT_LE(got, sizeof piece);
      if (got == 0) std::this_thread::sleep_for(5ms);
      received.append(piece, got);
    }
    return received;
  }

  // Sends `sent` to the echo board and returns what came back.
  std::string Echo(const std::string& sent) {
    port_.Write(sent.data(), static_cast<std::uint32_t>(sent.size()));
    return ReadAtLeast(sent.size());
  }

  // The line settings as the system reads them back from the open device.
  DCB Applied() {
    DCB applied{};
    applied.DCBlength = sizeof applied;
    EXPECT_TRUE(::GetCommState(reinterpret_cast<HANDLE>(port_.Handle()), &applied)) << ::GetLastError();
    return applied;
  }

  std::unique_ptr<CommApi> api_ = CreateSystemCommApi();
  TComPort port_{*api_};
};

TEST_F(SerialPortTest, OpensAndDeliversNothingThatCameBeforeTheOpening) {
  port_.SetPort(fixture::kBoardPort);
  port_.Connect();
  ASSERT_TRUE(port_.Connected());
  // The board sent its greeting before this program started; the opening's purge dropped it, and reading
  // never waits for more.
  char buffer[64] = {};
  EXPECT_EQ(port_.Read(buffer, sizeof buffer), 0u);
}

TEST_F(SerialPortTest, EveryByteValueReachesTheBoardAndComesBack) {
  port_.SetPort(fixture::kBoardPort);
  port_.Connect();
  // Every value several times over, more than the 1600-byte driver queues hold: the line must be 8-bit clean
  // (no XON/XOFF, no CR or LF translation, no parity stripping).
  std::string sent;
  for (int round = 0; round < 20; ++round)
    for (int value = 0; value < 256; ++value) sent.push_back(static_cast<char>(value));
  EXPECT_EQ(Echo(sent), sent);
}

TEST_F(SerialPortTest, LineChangesWhileOpenAreQuietWithoutModemLines) {
  // A pty has no modem lines: EscapeCommFunction fails, and the port object must not mind.
  port_.SetPort(fixture::kBoardPort);
  port_.SetRTS(false);
  port_.Connect();
  port_.SetDTR(false);
  port_.SetDTR(false);
  port_.SetRTS(true);
  EXPECT_TRUE(port_.Connected());
  EXPECT_FALSE(port_.DTR());
  EXPECT_TRUE(port_.RTS());
  EXPECT_EQ(Echo("still talking\r\n"), "still talking\r\n");
}

TEST_F(SerialPortTest, ReopensWithTheSettingsChangedWhileOpen) {
  port_.SetPort(fixture::kBoardPort);
  port_.Connect();
  port_.SetBaudRate(115200);
  EXPECT_EQ(Applied().BaudRate, 9600u) << "an open device keeps its settings";

  port_.Disconnect();
  EXPECT_FALSE(port_.Connected());
  port_.Connect();
  EXPECT_EQ(Applied().BaudRate, 115200u);
  EXPECT_EQ(Echo("again"), "again");
}

TEST_F(SerialPortTest, AWriteToAnUnpluggedBoardFailsAndLeavesThePortOpen) {
  port_.SetPort(fixture::kUnpluggedPort);
  port_.Connect();
  const char byte = 'x';
  std::u16string message;
  // The board goes away on the first byte; the writes after it fail once the system has noticed.
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (message.empty() && std::chrono::steady_clock::now() < deadline) {
    try {
      port_.Write(&byte, 1);
      std::this_thread::sleep_for(10ms);
    } catch (const Error& error) {
      message = error.Message();
    }
  }
  EXPECT_EQ(message, u"Ошибка записи в COM-порт.");
  EXPECT_TRUE(port_.Connected()) << "the caller decides what follows a failed write";
}

// What the system reads back proves that the line settings record reaches it field for field.
class SerialPortSettingsTest : public SerialPortTest, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(SerialPortSettingsTest, TheDeviceGetsTheLineSettings) {
  port_.SetPort(fixture::kBoardPort);
  port_.SetBaudRate(GetParam());
  port_.Connect();
  const DCB applied = Applied();
  EXPECT_EQ(applied.BaudRate, GetParam());
  EXPECT_EQ(applied.ByteSize, 8);
  EXPECT_EQ(applied.Parity, NOPARITY);
  EXPECT_EQ(applied.StopBits, ONESTOPBIT);
  EXPECT_FALSE(applied.fOutxCtsFlow);
  EXPECT_FALSE(applied.fOutxDsrFlow);
  EXPECT_FALSE(applied.fOutX);
  EXPECT_FALSE(applied.fInX);
  EXPECT_FALSE(applied.fParity);
}

// 74880 and 250000 are left out: Wine accepts them on a pty but reads them back as 38400.
INSTANTIATE_TEST_SUITE_P(Speeds, SerialPortSettingsTest, ::testing::Values(300u, 9600u, 115200u, 2000000u));

struct OpenFailure {
  std::u16string port;
  std::u16string message;
};

void PrintTo(const OpenFailure& c, std::ostream* out) {
  *out << '"' << Utf16ToUtf8(c.port) << '"';
}

class SerialPortOpenFailureTest : public SerialPortTest, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(SerialPortOpenFailureTest, FailsWithItsMessageAndStaysClosed) {
  port_.SetPort(GetParam().port);
  try {
    port_.Connect();
    ADD_FAILURE() << "Connect succeeded";
  } catch (const Error& error) {
    EXPECT_EQ(error.Message(), GetParam().message) << error.what();
  }
  EXPECT_FALSE(port_.Connected());
  EXPECT_EQ(port_.Handle(), kInvalidCommHandle);
  char buffer[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(port_.Read(buffer, sizeof buffer), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ports, SerialPortOpenFailureTest,
                         ::testing::Values(OpenFailure{fixture::kMissingPort,
                                                       u"Попытка открыть несуществующий COM-порт."},
                                           OpenFailure{fixture::kBusyPort, u"Порт занят другой программой."},
                                           OpenFailure{u"", u"COM-порт не выбран или неизвестная ошибка."}),
                         [](const ::testing::TestParamInfo<OpenFailure>& info) {
                           return info.param.port.empty() ? std::string("Empty")
                                                          : Utf16ToUtf8(info.param.port);
                         });

}  // namespace
}  // namespace lorvane
