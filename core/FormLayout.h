// Where the main window's controls go for a client size and the set of shown controls.
#pragma once

#include <optional>

#include "EnumArray.h"
#include "UiIds.h"

namespace lorvane {

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect&) const = default;
};

struct FormPlacement {
  // In the parent's client coordinates: the panels' controls are placed inside their panel. Empty
  // for a control that is not moved: hidden, or a tool button that the tool bar places itself.
  EnumArray<ControlId, std::optional<Rect>> controls;
  // The text view fills what the tool bar and the panels leave.
  Rect textView;
};

// The tool bar and the send panel stack at the top, the bottom panel sits at the bottom, the
// send button keeps to the right of the send box, and the bottom panel's shown lists line up
// from the right edge in their fixed order, a hidden list taking no room.
FormPlacement LayOut(int clientWidth, int clientHeight, const EnumArray<ControlId, bool>& shown);

}  // namespace lorvane
