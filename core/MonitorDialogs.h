// What the main window's behaviour asks of the window beyond its controls: placement and dialogs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "TextView.h"

namespace lorvane {

// The window's outer frame in screen pixels.
struct WindowBounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowBounds&, const WindowBounds&) = default;
};

// Implemented by the real main window and, in tests, by a recording object. Kept apart from
// MonitorView so that the fakes of each stay small.
class MonitorDialogs {
 public:
  virtual ~MonitorDialogs() = default;

  // The outer bounds: those it has while maximised, and when minimised, those it will have when
  // restored.
  virtual WindowBounds Bounds() const = 0;
  // Moves and sizes the window at once; the window's minimum size applies.
  virtual void SetBounds(const WindowBounds& bounds) = 0;
  virtual bool Maximized() const = 0;
  // The window opens maximised when it is first shown.
  virtual void SetMaximized() = 0;

  // The modal error box, for an error that is reported while the handler goes on.
  virtual void ShowError(std::u16string_view message) = 0;

  // The modal save-file dialog for a text file; the confirmed full name, or nothing on cancel.
  virtual std::optional<std::u16string> AskSaveFileName(std::u16string_view initialName) = 0;
  // The modal font dialog, showing `font`; the confirmed font, or nothing on cancel.
  virtual std::optional<FontInfo> AskFont(const FontInfo& font) = 0;
};

}  // namespace lorvane
