// The program's one error type.
#include "Error.h"

#include <utility>

#include "Utf.h"

namespace lorvane {

Error::Error(std::u16string message) : message_(std::move(message)), utf8_(Utf16ToUtf8(message_)) {}

}  // namespace lorvane
