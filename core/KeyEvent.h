// A key message as the presenter sees it, before the window's controls do.
#pragma once

#include <cstdint>
#include <optional>

#include "UiIds.h"

namespace lorvane {

struct KeyEvent {
  enum class Kind { Down, Up };
  Kind kind = Kind::Down;
  std::uint32_t virtualKey = 0;  // the Windows virtual-key code
  // The control the key goes to, when it is one of the window's own.
  std::optional<ControlId> target;
};

inline constexpr std::uint32_t kVirtualKeyReturn = 0x0D;

}  // namespace lorvane
