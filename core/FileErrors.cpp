// The file layer's error texts.
#include "FileErrors.h"

#include <string>

namespace lorvane {

namespace {

Error FileError(std::u16string_view lead, std::u16string_view path, std::u16string_view reason) {
  std::u16string message(lead);
  message += u" \"";
  message += path;
  message += u"\". ";
  message += reason;
  return Error(std::move(message));
}

}  // namespace

Error CannotOpenFileError(std::u16string_view path, std::u16string_view reason) {
  return FileError(u"Cannot open file", path, reason);
}

Error CannotCreateFileError(std::u16string_view path, std::u16string_view reason) {
  return FileError(u"Cannot create file", path, reason);
}

Error StreamWriteError() {
  return Error(u"Stream write error");
}

}  // namespace lorvane
