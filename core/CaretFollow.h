// Where the caret goes after received data changed the text view.
#pragma once

#include "TextView.h"

namespace lorvane {

// With auto-scroll the caret goes to the end of the last line (column 0, line 0 when there is no
// line); without it, back to where it was before the change.
void FollowCaret(TextView& text, CaretPos before, bool autoScroll);

}  // namespace lorvane
