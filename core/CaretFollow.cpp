// Where the caret goes after received data changed the text view.
#include "CaretFollow.h"

namespace lorvane {

void FollowCaret(TextView& text, CaretPos before, bool autoScroll) {
  if (!autoScroll) {
    text.SetCaretXY(before);
    return;
  }
  const int n = text.LineCount();
  if (n >= 1)
    text.SetCaretXY({static_cast<int>(text.LineLength(n - 1)) + 1, n});
  else
    text.SetCaretXY({0, 0});
}

}  // namespace lorvane
