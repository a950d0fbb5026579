// The message of the error an action raises, as UTF-8, for comparing with the program's texts.
#pragma once

#include <functional>
#include <string>

#include "Error.h"
#include "Utf.h"

namespace lorvane {

// "(no error)" when the action raises nothing.
inline std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& e) {
    return Utf16ToUtf8(e.Message());
  }
  return "(no error)";
}

}  // namespace lorvane
