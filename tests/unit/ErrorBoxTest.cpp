// Title and text of the error box.
#include <gtest/gtest.h>

#include "ErrorBox.h"

namespace lorvane {
namespace {

// The title is the path's last part, split at either slash, cut at its first dot; an all-capitals
// name, Latin or Cyrillic, keeps one capital, and other names stay as written.
TEST(ErrorBoxTest, TitleIsTheProgramNameCapitalised) {
  EXPECT_EQ(ErrorBoxTitle(u"C:\\Program Files\\Lorvane\\Lorvane.exe"), u"Lorvane");
  EXPECT_EQ(ErrorBoxTitle(u"C:\\TOOLS\\LORVANE.EXE"), u"Lorvane");
  EXPECT_EQ(ErrorBoxTitle(u"D:\\x\\my.MONITOR.exe"), u"my");
  EXPECT_EQ(ErrorBoxTitle(u"/opt/lorvane/lorvane"), u"lorvane");
  EXPECT_EQ(ErrorBoxTitle(u"МОНИТОР.exe"), u"Монитор");
}

// Text that already ends in '.' or '!' is kept as it is, and an empty text gets no period.
TEST(ErrorBoxTest, PeriodIsAddedOnlyWhereMissing) {
  EXPECT_EQ(ErrorBoxText(u"Ошибка чтения из COM-порта."), u"Ошибка чтения из COM-порта.");
  EXPECT_EQ(ErrorBoxText(u"Stream write error"), u"Stream write error.");
  EXPECT_EQ(ErrorBoxText(u"Done!"), u"Done!");
  EXPECT_EQ(ErrorBoxText(u""), u"");
}

}  // namespace
}  // namespace lorvane
