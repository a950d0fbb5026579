// The longest line kept over the view's change notices against a scan of every line.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "LongestLine.h"

namespace lorvane {
namespace {

// The reference answer is the largest LineLength over all lines, 0 for a view with no lines.
int ScannedLongest(const TextView& text) {
  std::size_t longest = 0;
  for (int i = 0; i < text.LineCount(); ++i) longest = std::max(longest, text.LineLength(i));
  return static_cast<int>(longest);
}

// Fed by the view's notices, as the control is.
struct Follower : TextViewObserver {
  explicit Follower(const TextView& text) : text(text) {}
  // kept holds what Update returns, which the tests below expect to be the first line read again.
  void LinesChanged(int firstLine) override { kept = longest.Update(text, firstLine); }
  void CaretMoved() override {}
  void AppearanceChanged() override {}
  void ChangesEnded() override {}
  const TextView& text;
  LongestLine longest;
  int kept = -1;
};

TEST(LongestLineTest, FollowsGrowthAndShrinkingOfTheTail) {
  TextView text;
  Follower follower(text);
  text.SetObserver(&follower);
  EXPECT_EQ(follower.longest.Length(), 0);
  text.SetText(u"ab\r\nabcdef\r\nabc");
  EXPECT_EQ(follower.longest.Length(), 6);
  text.ReplaceFrom(1, u"x");  // the longest line goes
  EXPECT_EQ(follower.longest.Length(), 2);
  EXPECT_EQ(follower.kept, 1) << "the lines before the change are not read again";
  // The tail x becomes xyz and a new line of 11 UTF-16 units follows; lengths count units, not
  // bytes.
  text.AppendText(u"yz\r\nПривет, мир");
  EXPECT_EQ(follower.longest.Length(), 11);
  text.ReplaceFrom(0, 1, u"");  // everything but the first character
  EXPECT_EQ(follower.longest.Length(), 1);
  text.Clear();
  EXPECT_EQ(follower.longest.Length(), 0);
  // The follower is destroyed before the view, so it is detached first and the view keeps no
  // pointer to it.
  text.SetObserver(nullptr);
}

TEST(LongestLineTest, ANoticePastTheKnownLinesTakesInTheRest) {
  const std::u16string lines = u"a\r\nabcd\r\nab";
  TextView text;
  text.SetText(lines);
  LongestLine longest;
  EXPECT_EQ(longest.Update(text, 2), 0) << "nothing seen yet: every line is read";
  EXPECT_EQ(longest.Length(), 4);
  // A notice at 99 gives 3, the count of lines already known; the lengths are unchanged, so the
  // longest stays 4.
  EXPECT_EQ(longest.Update(text, 99), 3);
  EXPECT_EQ(longest.Length(), 4);
  EXPECT_EQ(longest.Update(text, -5), 0);
  EXPECT_EQ(longest.Length(), 4);
}

TEST(LongestLineTest, EqualsAScanAfterRandomChanges) {
  std::mt19937 random(11);
  const std::u16string pieces[] = {u"a", u"bcdefgh", u"Жж", u"\r\n", u"\r", u"\n", u"\r\n\r\n"};
  auto randomText = [&](int count) {
    std::u16string text;
    for (int i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
    return text;
  };
  TextView text;
  Follower follower(text);
  text.SetObserver(&follower);
  for (int step = 0; step < 2000; ++step) {
    const int count = text.LineCount();
    switch (random() % 4) {
      case 0:
        text.AppendText(randomText(static_cast<int>(random() % 6)));
        break;
      case 1:
      case 2: {
        const int line = count == 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(count));
        const std::size_t length = count == 0 ? 0 : text.LineLength(line);
        text.ReplaceFrom(line, random() % (length + 1), randomText(static_cast<int>(random() % 4)));
        break;
      }
      default:
        // A whole new text comes only one time in twenty in this branch, so most steps edit the
        // existing lines.
        if (random() % 20 == 0) text.SetText(randomText(static_cast<int>(random() % 30)));
        break;
    }
    // ASSERT stops at the first mismatch, and the step number lets it be replayed under seed 11.
    ASSERT_EQ(follower.longest.Length(), ScannedLongest(text)) << "step " << step;
  }
  text.SetObserver(nullptr);
}

}  // namespace
}  // namespace lorvane
