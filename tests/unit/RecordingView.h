// A MonitorView without a window: keeps every control's state and records what was asked of it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "EnumArray.h"
#include "MainFormLayout.h"
#include "MonitorView.h"
#include "TextView.h"

namespace lorvane {

// Each control's state is kept by id in an EnumArray. Every setter logs "Name Control value"
// before storing, so tests can check both the final state and the order of the calls.
class RecordingView : public MonitorView {
 public:
  struct Control {
    bool visible = false;
    bool enabled = false;
    bool checked = false;
    std::vector<std::u16string> items;
    // -1 means nothing is selected; it is also what SetItemIndex stores for any index outside the
    // items.
    int itemIndex = -1;
    std::u16string text;
  };

  // Entries such as "SetVisible ConnectButton 0", "ActionChanged aReset", "StartTimer ReadTimer 50".
  std::vector<std::string> log;
  EnumArray<ControlId, Control> controls;
  // StartTimer overwrites the interval for its timer and StopTimer erases the entry, so
  // TimerRunning is true only between a start and the next stop.
  std::map<TimerId, unsigned> runningTimers;
  // The view is not owned here. The pointer stays null until CreateTextView is called.
  TextView* textView = nullptr;
  int closeRequests = 0;
  std::vector<unsigned> waits;
  // Runs inside each blocking wait, as whatever happens to the board meanwhile.
  std::function<void()> duringWait;
  std::vector<std::u16string> openedAddresses;

  Control& At(ControlId id) { return controls[id]; }
  const Control& At(ControlId id) const { return controls[id]; }
  bool TimerRunning(TimerId id) const { return runningTimers.count(id) != 0; }

  void SetVisible(ControlId id, bool visible) override {
    Record("SetVisible", id, visible);
    At(id).visible = visible;
  }
  bool Visible(ControlId id) const override { return At(id).visible; }
  void SetEnabled(ControlId id, bool enabled) override {
    Record("SetEnabled", id, enabled);
    At(id).enabled = enabled;
  }
  bool Enabled(ControlId id) const override { return At(id).enabled; }
  void SetChecked(ControlId id, bool checked) override {
    Record("SetChecked", id, checked);
    At(id).checked = checked;
  }
  bool Checked(ControlId id) const override { return At(id).checked; }
  void SetItems(ControlId id, const std::vector<std::u16string>& items) override {
    // The log holds only the item count, just as SetText logs only the text's length.
    Record("SetItems", id, static_cast<int>(items.size()));
    At(id).items = items;
  }
  std::vector<std::u16string> Items(ControlId id) const override { return At(id).items; }
  void SetItemIndex(ControlId id, int index) override {
    Record("SetItemIndex", id, index);
    // As a real list: an index outside the items selects nothing.
    At(id).itemIndex = index >= 0 && index < static_cast<int>(At(id).items.size()) ? index : -1;
  }
  int ItemIndex(ControlId id) const override { return At(id).itemIndex; }
  void SetText(ControlId id, std::u16string_view text) override {
    Record("SetText", id, static_cast<int>(text.size()));
    At(id).text = text;
  }
  std::u16string Text(ControlId id) const override { return At(id).text; }
  void ActionChanged(ActionId id) override {
    log.push_back("ActionChanged " + std::string(GetActionInfo(id).name));
  }
  void CreateTextView(TextView& model) override {
    log.push_back("CreateTextView");
    textView = &model;
  }
  void StartTimer(TimerId id, unsigned intervalMs) override {
    log.push_back("StartTimer " + TimerName(id) + " " + std::to_string(intervalMs));
    runningTimers[id] = intervalMs;
  }
  void StopTimer(TimerId id) override {
    log.push_back("StopTimer " + TimerName(id));
    runningTimers.erase(id);
  }
  void CloseWindow() override {
    log.push_back("CloseWindow");
    ++closeRequests;
  }
  void BlockingWait(unsigned ms) override {
    log.push_back("BlockingWait " + std::to_string(ms));
    waits.push_back(ms);
    // duringWait runs synchronously inside the wait, so a test can change the fakes while the code
    // under test is blocked.
    if (duringWait) duringWait();
  }
  void OpenAddress(std::u16string_view address) override {
    log.push_back("OpenAddress");
    openedAddresses.emplace_back(address);
  }

  // Every timer other than ReadTimer is named ConnectTimer.
  static std::string TimerName(TimerId id) { return id == TimerId::ReadTimer ? "ReadTimer" : "ConnectTimer"; }

 private:
  void Record(const char* what, ControlId id, int value) {
    log.push_back(std::string(what) + " " + std::string(GetControlInfo(id).name) + " " +
                  std::to_string(value));
  }
};

}  // namespace lorvane
