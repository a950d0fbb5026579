// The hook's decision: which mouse messages are a left press on the IDE's Upload button, and what it looks
// up.
#include <gtest/gtest.h>

#include <cstdint>

#include "UploadClick.h"

namespace velmora {
namespace {

// Windows as the hook sees them: the frame the class lookup finds, a child of it, another frame of the same
// class that the lookup does not find, and Lorvane's own window.
enum Window : std::uintptr_t { kNone = 0, kFrame = 1, kChild = 2, kOtherFrame = 3, kMonitor = 4 };

constexpr std::uintptr_t kMouseMove = 0x0200, kLeftUp = 0x0202, kLeftDouble = 0x0203, kRightDown = 0x0204,
                         kRightUp = 0x0205, kRightDouble = 0x0206, kMiddleDown = 0x0207, kMiddleUp = 0x0208,
                         kMiddleDouble = 0x0209, kWheel = 0x020A, kXDown = 0x020B, kXUp = 0x020C,
                         kXDouble = 0x020D, kHWheel = 0x020E, kNcLeftDown = 0x00A1;
constexpr int kNoRemove = 3;  // HC_NOREMOVE

struct Lookups {
  int frames = 0;
  int conversions = 0;
};

struct ClickCase {
  const char* what;
  int code;
  std::uintptr_t message;
  Window target;
  Window found;  // what the lookup of the IDE's frame class gives
  ClientPoint point;
  bool counts;
  Lookups lookups;
};

constexpr ClientPoint kInside{40, 30};

const ClickCase kCases[] = {
    {"a left press inside", 0, kLeftButtonDown, kFrame, kFrame, kInside, true, {1, 1}},
    {"top left corner", 0, kLeftButtonDown, kFrame, kFrame, {31, 22}, true, {1, 1}},
    {"top right corner", 0, kLeftButtonDown, kFrame, kFrame, {56, 22}, true, {1, 1}},
    {"bottom left corner", 0, kLeftButtonDown, kFrame, kFrame, {31, 52}, true, {1, 1}},
    {"bottom right corner", 0, kLeftButtonDown, kFrame, kFrame, {56, 52}, true, {1, 1}},
    {"left of the left edge", 0, kLeftButtonDown, kFrame, kFrame, {30, 30}, false, {1, 1}},
    {"right of the left edge", 0, kLeftButtonDown, kFrame, kFrame, {32, 30}, true, {1, 1}},
    {"left of the right edge", 0, kLeftButtonDown, kFrame, kFrame, {55, 30}, true, {1, 1}},
    {"right of the right edge", 0, kLeftButtonDown, kFrame, kFrame, {57, 30}, false, {1, 1}},
    {"above the top edge", 0, kLeftButtonDown, kFrame, kFrame, {40, 21}, false, {1, 1}},
    {"below the top edge", 0, kLeftButtonDown, kFrame, kFrame, {40, 23}, true, {1, 1}},
    {"above the bottom edge", 0, kLeftButtonDown, kFrame, kFrame, {40, 51}, true, {1, 1}},
    {"below the bottom edge", 0, kLeftButtonDown, kFrame, kFrame, {40, 53}, false, {1, 1}},
    // Signed: a point left of or above the client area is outside, not a huge unsigned value.
    {"left of the client area", 0, kLeftButtonDown, kFrame, kFrame, {-40, 30}, false, {1, 1}},
    {"above the client area", 0, kLeftButtonDown, kFrame, kFrame, {40, -30}, false, {1, 1}},
    {"far outside", 0, kLeftButtonDown, kFrame, kFrame, {INT32_MIN, INT32_MAX}, false, {1, 1}},

    // Only the left press counts, and anything else costs no lookup at all.
    {"a move", 0, kMouseMove, kFrame, kFrame, kInside, false, {0, 0}},
    {"a left release", 0, kLeftUp, kFrame, kFrame, kInside, false, {0, 0}},
    {"a left double click", 0, kLeftDouble, kFrame, kFrame, kInside, false, {0, 0}},
    {"a right press", 0, kRightDown, kFrame, kFrame, kInside, false, {0, 0}},
    {"a right release", 0, kRightUp, kFrame, kFrame, kInside, false, {0, 0}},
    {"a right double click", 0, kRightDouble, kFrame, kFrame, kInside, false, {0, 0}},
    {"a middle press", 0, kMiddleDown, kFrame, kFrame, kInside, false, {0, 0}},
    {"a middle release", 0, kMiddleUp, kFrame, kFrame, kInside, false, {0, 0}},
    {"a middle double click", 0, kMiddleDouble, kFrame, kFrame, kInside, false, {0, 0}},
    {"the wheel", 0, kWheel, kFrame, kFrame, kInside, false, {0, 0}},
    {"the horizontal wheel", 0, kHWheel, kFrame, kFrame, kInside, false, {0, 0}},
    {"an extra button's press", 0, kXDown, kFrame, kFrame, kInside, false, {0, 0}},
    {"an extra button's release", 0, kXUp, kFrame, kFrame, kInside, false, {0, 0}},
    {"an extra button's double click", 0, kXDouble, kFrame, kFrame, kInside, false, {0, 0}},
    {"a left press on the frame's border", 0, kNcLeftDown, kFrame, kFrame, kInside, false, {0, 0}},
    {"a message only peeked at", kNoRemove, kLeftButtonDown, kFrame, kFrame, kInside, false, {0, 0}},
    {"a negative code", -1, kLeftButtonDown, kFrame, kFrame, kInside, false, {0, 0}},

    // The press must be meant for the frame that the lookup finds, not for anything inside it.
    {"a press on a child of the frame", 0, kLeftButtonDown, kChild, kFrame, kInside, false, {1, 0}},
    {"a press on a frame the lookup does not find",
     0,
     kLeftButtonDown,
     kOtherFrame,
     kFrame,
     kInside,
     false,
     {1, 0}},
    {"the other frame when the lookup finds it",
     0,
     kLeftButtonDown,
     kOtherFrame,
     kOtherFrame,
     kInside,
     true,
     {1, 1}},
    {"a press on the monitor", 0, kLeftButtonDown, kMonitor, kFrame, kInside, false, {1, 0}},
    {"no frame", 0, kLeftButtonDown, kMonitor, kNone, kInside, false, {1, 0}},
    {"no frame and no target", 0, kLeftButtonDown, kNone, kNone, kInside, false, {1, 0}},
};

TEST(UploadClickTest, CountsLeftPressesInsideTheButtonOfTheFrameFoundAndLooksUpNoMoreThanItNeeds) {
  for (const ClickCase& c : kCases) {
    SCOPED_TRACE(c.what);
    Lookups lookups;
    Window converted = kNone;
    const bool counts = IsUploadClick(
        c.code, c.message, c.target,
        [&] {
          ++lookups.frames;
          return c.found;
        },
        [&](Window frame) {
          ++lookups.conversions;
          converted = frame;
          return c.point;
        });
    EXPECT_EQ(counts, c.counts);
    EXPECT_EQ(lookups.frames, c.lookups.frames);
    EXPECT_EQ(lookups.conversions, c.lookups.conversions);
    if (c.lookups.conversions) {
      EXPECT_EQ(converted, c.found) << "the point is converted to the frame's client area";
    }
  }
}

// The decision is a constant expression, so the compiler can check it too.
static_assert(IsUploadClick(
    0, kLeftButtonDown, kFrame, [] { return kFrame; }, [](Window) { return kInside; }));
static_assert(!IsUploadClick(
    0, kLeftButtonDown, kNone, [] { return kNone; }, [](Window) { return kInside; }));
static_assert(Contains(kUploadButton, {56, 52}) && !Contains(kUploadButton, {57, 52}));

}  // namespace
}  // namespace velmora
