// The program's one error type: a message text and nothing else.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace lorvane {

class Error : public std::exception {
 public:
  explicit Error(std::u16string message);

  const std::u16string& Message() const noexcept { return message_; }
  // UTF-8 form of the message, for diagnostics and test output.
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  std::u16string message_;
  std::string utf8_;
};

}  // namespace lorvane
