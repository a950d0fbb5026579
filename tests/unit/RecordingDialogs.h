// MonitorDialogs without a window: placement kept as given, dialogs answered from queued replies.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "MonitorDialogs.h"

namespace lorvane {

class RecordingDialogs : public MonitorDialogs {
 public:
  WindowBounds bounds{100, 80, 704, 500};
  bool maximized = false;
  // What the next dialogs answer, in order; an empty queue answers as a cancel.
  std::deque<std::optional<std::u16string>> saveReplies;
  std::deque<std::optional<FontInfo>> fontReplies;
  // Runs while the save dialog is open, as timer ticks do under a real modal dialog.
  std::function<void()> whileSaveDialogOpen;
  // What each dialog was shown with.
  std::vector<std::u16string> saveInitialNames;
  std::vector<FontInfo> fontsShown;
  // The messages of the error boxes shown, in order.
  std::vector<std::u16string> errors;

  WindowBounds Bounds() const override { return bounds; }
  void SetBounds(const WindowBounds& value) override { bounds = value; }
  bool Maximized() const override { return maximized; }
  void SetMaximized() override { maximized = true; }
  void ShowError(std::u16string_view message) override { errors.emplace_back(message); }
  std::optional<std::u16string> AskSaveFileName(std::u16string_view initialName) override {
    saveInitialNames.emplace_back(initialName);
    if (whileSaveDialogOpen) whileSaveDialogOpen();
    return Next(saveReplies);
  }
  std::optional<FontInfo> AskFont(const FontInfo& font) override {
    fontsShown.push_back(font);
    return Next(fontReplies);
  }

 private:
  template <typename T>
  static std::optional<T> Next(std::deque<std::optional<T>>& replies) {
    if (replies.empty()) return std::nullopt;
    std::optional<T> reply = std::move(replies.front());
    replies.pop_front();
    return reply;
  }
};

}  // namespace lorvane
