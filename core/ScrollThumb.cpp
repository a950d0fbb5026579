// Where a scroll bar draws its thumb for a range, page and position, by the system's arithmetic.
#include "ScrollThumb.h"

#include <algorithm>
#include <cstdint>

namespace lorvane {

namespace {

// a * b / c rounded to the nearest, as the system's MulDiv does for non-negative values.
int MulDiv(int a, int b, int c) {
  return static_cast<int>((static_cast<std::int64_t>(a) * b + c / 2) / c);
}

}  // namespace

ThumbPlace PlaceThumb(int track, int max, int page, int pos, int minThumb) {
  ThumbPlace place;
  const int range = max + 1;
  place.shown = range > page;
  if (!place.shown || track <= 0) return place;
  place.size = std::max(MulDiv(track, std::max(page, 0), range), minThumb);
  const int rest = track - place.size;
  if (rest < 0) return {true, 0, 0};  // too short a bar for a thumb
  const int lastPos = max - std::max(page - 1, 0);
  place.offset = lastPos <= 0 ? 0 : MulDiv(rest, std::clamp(pos, 0, lastPos), lastPos);
  return place;
}

}  // namespace lorvane
