// What the main window's behaviour asks of the window: control states, timers, waits, closing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "UiIds.h"

namespace lorvane {

class TextView;

// Implemented by the real main window and, in tests, by a recording object. The window creates
// every control with the defaults of MainFormLayout; the presenter then drives them through this.
class MonitorView {
 public:
  virtual ~MonitorView() = default;

  virtual void SetVisible(ControlId id, bool visible) = 0;
  virtual bool Visible(ControlId id) const = 0;
  virtual void SetEnabled(ControlId id, bool enabled) = 0;
  virtual bool Enabled(ControlId id) const = 0;
  virtual void SetChecked(ControlId id, bool checked) = 0;  // check boxes
  virtual bool Checked(ControlId id) const = 0;

  // Drop-down lists. ItemIndex is -1 when nothing is selected.
  virtual void SetItems(ControlId id, const std::vector<std::u16string>& items) = 0;
  virtual std::vector<std::u16string> Items(ControlId id) const = 0;
  virtual void SetItemIndex(ControlId id, int index) = 0;
  virtual int ItemIndex(ControlId id) const = 0;

  // Text of an edit box.
  virtual void SetText(ControlId id, std::u16string_view text) = 0;
  virtual std::u16string Text(ControlId id) const = 0;

  // An action's enabled or checked state changed: its menu item and tool button follow it.
  virtual void ActionChanged(ActionId id) = 0;

  // The window creates the text view control over the presenter's model.
  virtual void CreateTextView(TextView& model) = 0;

  virtual void StartTimer(TimerId id, unsigned intervalMs) = 0;
  virtual void StopTimer(TimerId id) = 0;

  // Closes the main window; its destruction sequence follows.
  virtual void CloseWindow() = 0;

  // Blocks the window for `ms` milliseconds: no other handler runs meanwhile (the board reset).
  virtual void BlockingWait(unsigned ms) = 0;

  // Opens a web address in the user's default browser; reports nothing either way.
  virtual void OpenAddress(std::u16string_view address) = 0;
};

}  // namespace lorvane
