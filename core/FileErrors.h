// The file layer's error texts, one wording for every platform and for the tests' fakes.
#pragma once

#include <string_view>

#include "Error.h"

namespace lorvane {

// "Cannot open file \"<path>\". <reason>": the full path, then the system's reason.
Error CannotOpenFileError(std::u16string_view path, std::u16string_view reason);
// "Cannot create file \"<path>\". <reason>".
Error CannotCreateFileError(std::u16string_view path, std::u16string_view reason);
// The system took fewer bytes than it was given.
Error StreamWriteError();

}  // namespace lorvane
