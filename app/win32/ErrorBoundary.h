// The window's one event boundary: an error that leaves a handler is shown in the error box.
#pragma once

#include <windows.h>

#include <exception>
#include <string>
#include <string_view>

#include "Error.h"

namespace lorvane::win32 {

class ErrorBoundary {
 public:
  explicit ErrorBoundary(HWND owner = nullptr) : owner_(owner) {}
  void SetOwner(HWND owner) { owner_ = owner; }

  // Runs a handler; an error leaving it is shown after the handler's stack has unwound, so the
  // box's own message loop (which goes on dispatching timer ticks) never runs inside a handler
  // that was cut short. Returns whether the handler finished.
  template <typename Handler>
  bool Run(Handler&& handler) {
    std::u16string message;
    try {
      handler();
      return true;
    } catch (const Error& error) {
      message = error.Message();
    } catch (const std::exception& error) {
      // Not one of the program's own errors, but still no reason to take the window down.
      message = Utf8Message(error.what());
    }
    Show(message);
    return false;
  }

  // The modal error box: error icon, OK button, the program's name as title.
  void Show(std::u16string_view message) const;

 private:
  static std::u16string Utf8Message(const char* text);

  HWND owner_;
};

}  // namespace lorvane::win32
