// Where a scroll bar draws its thumb for a range, page and position, by the system's arithmetic.
#pragma once

namespace lorvane {

struct ThumbPlace {
  bool shown = false;  // a bar whose page covers its whole range is hidden
  int offset = 0;      // pixels from the start of the track
  int size = 0;        // pixels
  bool operator==(const ThumbPlace&) const = default;
};

// `track` is the length in pixels between the bar's two arrows; the range runs from 0 to `max`.
// Two settings with the same place look the same on screen, so the second need not be drawn.
ThumbPlace PlaceThumb(int track, int max, int page, int pos, int minThumb);

}  // namespace lorvane
