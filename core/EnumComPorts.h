// Lists the system's serial port names, sorted.
#pragma once

#include <string>
#include <vector>

#include "PortSource.h"

namespace lorvane {

// Replaces `list` with the sorted port names. Leaves it untouched when the source cannot be
// opened; never throws.
void EnumComPorts(PortSource& source, std::vector<std::u16string>& list);

}  // namespace lorvane
