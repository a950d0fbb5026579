// Where the main window's controls go, for the shown controls and the client size.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

#include "FormLayout.h"
#include "MainFormLayout.h"

namespace lorvane {

// Lets gtest print a failing Rect as {left, top, width, height}; gtest finds it because it is in
// Rect's namespace.
void PrintTo(const Rect& r, std::ostream* out) {
  *out << "{" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << "}";
}

namespace {

// Takes each control's starting visibility from the control table, so a case lists only what it
// changes.
EnumArray<ControlId, bool> InitiallyShown() {
  EnumArray<ControlId, bool> shown;
  for (const ControlInfo& info : AllControls()) shown[info.id] = info.visible;
  return shown;
}

// An expected placement; nullopt means the layout gives the control no rectangle, as for a hidden
// control or one on a hidden panel.
struct Placed {
  ControlId id;
  std::optional<Rect> rect;
};

struct LayoutCase {
  const char* what;
  int width;
  int height;
  std::vector<std::pair<ControlId, bool>> changes;  // from the initial state
  std::vector<Placed> expected;
  // The text view gets the client height left between the top controls and the bottom panel.
  Rect textView;
};

TEST(FormLayoutTest, PlacesTheShownControls) {
  // In the first case the top panel is 33 high and the bottom panel 31, so the view runs from 33
  // to 321 - 31 = 290 and is 257 high. Lists stack from the right with a 5-pixel margin and
  // 10-pixel gaps: cbSpeed at 704 - 5 - 82 = 617, cbPort at 617 - 10 - 69 = 538. In the narrow
  // case bSend sits at 80 - 5 - 75 = 0, eData's width 0 - 5 - 5 is held at 0, and cbSpeed keeps
  // its negative left of -7.
  const LayoutCase cases[] = {
      {"initial state: send panel, bottom panel with the port and speed lists",
       704,
       321,
       {},
       {{ControlId::ToolBar, std::nullopt},
        {ControlId::TopPanel, Rect{0, 0, 704, 33}},
        {ControlId::eData, Rect{5, 6, 614, 21}},
        {ControlId::bSend, Rect{624, 5, 75, 23}},
        {ControlId::BottomPanel, Rect{0, 290, 704, 31}},
        {ControlId::cbAutoScroll, Rect{5, 7, 110, 17}},
        {ControlId::cbPort, Rect{538, 5, 69, 300}},
        {ControlId::cbSpeed, Rect{617, 5, 82, 300}},
        {ControlId::cbEncoding, std::nullopt},
        {ControlId::ConnectButton, std::nullopt}},
       Rect{0, 33, 704, 257}},
      {"every list shown, in their fixed order from the right; the tool bar on top",
       704,
       321,
       {{ControlId::ToolBar, true},
        {ControlId::cbEncoding, true},
        {ControlId::cbDTR, true},
        {ControlId::cbPostfix, true}},
       {{ControlId::ToolBar, Rect{0, 0, 704, 41}},
        {ControlId::TopPanel, Rect{0, 41, 704, 33}},
        {ControlId::cbSpeed, Rect{617, 5, 82, 300}},
        {ControlId::cbPort, Rect{538, 5, 69, 300}},
        {ControlId::cbPostfix, Rect{388, 5, 140, 300}},
        {ControlId::cbDTR, Rect{267, 5, 111, 300}},
        {ControlId::cbEncoding, Rect{135, 5, 122, 300}}},
       Rect{0, 74, 704, 216}},
      {"a hidden list leaves no gap",
       704,
       321,
       {{ControlId::cbEncoding, true}, {ControlId::cbPort, false}},
       {{ControlId::cbSpeed, Rect{617, 5, 82, 300}},
        {ControlId::cbPort, std::nullopt},
        {ControlId::cbEncoding, Rect{485, 5, 122, 300}}},
       Rect{0, 33, 704, 257}},
      {"both panels hidden: the view takes the whole client area",
       704,
       321,
       {{ControlId::TopPanel, false}, {ControlId::BottomPanel, false}},
       {{ControlId::TopPanel, std::nullopt},
        {ControlId::eData, std::nullopt},
        {ControlId::BottomPanel, std::nullopt},
        {ControlId::cbSpeed, std::nullopt}},
       Rect{0, 0, 704, 321}},
      {"a narrow, low window: the send box keeps no negative width, the view no negative height",
       80,
       60,
       {{ControlId::ToolBar, true}},
       {{ControlId::bSend, Rect{0, 5, 75, 23}},
        {ControlId::eData, Rect{5, 6, 0, 21}},
        {ControlId::BottomPanel, Rect{0, 29, 80, 31}},
        {ControlId::cbSpeed, Rect{-7, 5, 82, 300}}},
       Rect{0, 74, 80, 0}},
  };
  // Each case starts from the initial visibility, applies its changes, lays out, and checks only
  // the controls it lists; the traces name the case and the control when a check fails.
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    EnumArray<ControlId, bool> shown = InitiallyShown();
    for (const auto& [id, visible] : c.changes) shown[id] = visible;
    const FormPlacement placement = LayOut(c.width, c.height, shown);
    for (const Placed& p : c.expected) {
      SCOPED_TRACE(GetControlInfo(p.id).name);
      // Comparing the optionals checks both that a control is left unplaced and, when it is
      // placed, its exact rectangle.
      EXPECT_EQ(placement.controls[p.id], p.rect);
    }
    EXPECT_EQ(placement.textView, c.textView);
  }
}

}  // namespace
}  // namespace lorvane
