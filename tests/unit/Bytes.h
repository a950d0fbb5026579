// A test's byte string as the bytes a port delivers.
#pragma once

#include <cstdint>
#include <string_view>

namespace lorvane {

inline const std::uint8_t* Bytes(std::string_view bytes) {
  return reinterpret_cast<const std::uint8_t*>(bytes.data());
}

}  // namespace lorvane
