// Windows system error codes as the system's text.
#include "SystemMessage.h"

#include <string>

namespace lorvane {

// With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text itself and stores its address
// through the buffer argument, hence the cast of &buffer; LocalFree releases it once copied.
std::u16string SystemMessage(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::u16string text;
  if (buffer != nullptr) {
    text.assign(reinterpret_cast<const char16_t*>(buffer), length);
    ::LocalFree(buffer);
  }
  while (!text.empty() && (text.back() <= u' ' || text.back() == u'.')) text.pop_back();
  if (text.empty()) {
    // Reached when the text was missing or held only spaces and periods; the decimal digits are
    // ASCII, so widening unit by unit gives the UTF-16 text, e.g. code 5 gives "System error 5".
    const std::wstring number = std::to_wstring(code);
    text = u"System error " + std::u16string(number.begin(), number.end());
  }
  return text;
}

}  // namespace lorvane
