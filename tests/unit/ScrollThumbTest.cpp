// Where a scroll bar's thumb goes, and which settings leave it where it was.
#include <gtest/gtest.h>

#include "ScrollThumb.h"

namespace lorvane {
namespace {

constexpr int kMinThumb = 6;

TEST(ScrollThumbTest, PlacesTheThumbByRangePageAndPosition) {
  const struct {
    const char* what;
    int track, max, page, pos;
    ThumbPlace place;
  } cases[] = {
      {"the page covers the range: no bar", 200, 9, 10, 0, {false, 0, 0}},
      {"the page covers the range exactly", 200, 9, 9 + 1, 0, {false, 0, 0}},
      {"half the range in a page, at the start", 200, 19, 10, 0, {true, 0, 100}},
      {"half the range in a page, at the end", 200, 19, 10, 10, {true, 100, 100}},
      {"a position past the last one stays at the end", 200, 19, 10, 15, {true, 100, 100}},
      {"a long text: the thumb keeps its least size", 200, 999999, 16, 999984, {true, 194, 6}},
      {"halfway through a long text", 200, 999999, 16, 499992, {true, 97, 6}},
      {"a track too short for the least thumb", 4, 999, 16, 0, {true, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ThumbPlace place = PlaceThumb(c.track, c.max, c.page, c.pos, kMinThumb);
    EXPECT_EQ(place.shown, c.place.shown);
    EXPECT_EQ(place.offset, c.place.offset);
    EXPECT_EQ(place.size, c.place.size);
  }
}

TEST(ScrollThumbTest, AGrowingLogMovesTheThumbOnlyWhenItShows) {
  // Following the end of a log of 100,000 lines, ten lines a tick, changes nothing a user could
  // see; a view held in the middle creeps now and then; a short log moves on every tick.
  const int track = 220;
  const int page = 16;
  int unchanged = 0;
  ThumbPlace before = PlaceThumb(track, 99999, page, 99999 - page + 1, kMinThumb);
  for (int lines = 100010; lines <= 110000; lines += 10) {
    const ThumbPlace now = PlaceThumb(track, lines - 1, page, lines - page, kMinThumb);
    unchanged += now == before ? 1 : 0;
    before = now;
  }
  EXPECT_EQ(unchanged, 1000);

  int moves = 0;
  before = PlaceThumb(track, 99999, page, 50000, kMinThumb);
  for (int lines = 100010; lines <= 110000; lines += 10) {
    const ThumbPlace now = PlaceThumb(track, lines - 1, page, 50000, kMinThumb);
    moves += now == before ? 0 : 1;
    before = now;
  }
  EXPECT_GT(moves, 0);
  EXPECT_LT(moves, 20);

  EXPECT_NE(PlaceThumb(track, 99, page, 100 - page, kMinThumb),
            PlaceThumb(track, 109, page, 110 - page, kMinThumb));
}

}  // namespace
}  // namespace lorvane
