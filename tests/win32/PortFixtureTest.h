// Base of the tests that need the COM ports which port_fixture.py maps before it runs them under Wine.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace lorvane {

namespace fixture {
// An echo board: it sends back every byte it receives. It also sent a line before the test program started.
inline const std::u16string kBoardPort = u"COM7";
// A board that is unplugged as soon as it receives anything: the far end of its pty closes.
inline const std::u16string kUnpluggedPort = u"COM9";
// Mapped to a directory, which Wine refuses to open with ERROR_ACCESS_DENIED, as Windows does for a port that
// another program holds.
inline const std::u16string kBusyPort = u"COM8";
// Mapped to idle ptys, in another order than the listing must give.
inline const std::u16string kListedPorts[] = {u"COM1", u"COM10", u"COM3"};
// Mapped to nothing.
inline const std::u16string kMissingPort = u"COM199";
}  // namespace fixture

class PortFixtureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("LORVANE_PORT_FIXTURE"), nullptr)
        << "run through tests/win32/port_fixture.py, which maps the COM ports these tests use";
  }
};

}  // namespace lorvane
