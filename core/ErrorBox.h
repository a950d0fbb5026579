// How an error that leaves a handler is put into the error box.
#pragma once

#include <string>
#include <string_view>

namespace lorvane {

// The box's title: the program file's name without its folder, cut at its first ".", every
// letter after the first in lower case ("C:\Tools\LORVANE.EXE" gives "Lorvane").
std::u16string ErrorBoxTitle(std::u16string_view programPath);

// The box's text: the message, with a period appended when its last character sorts after ".".
std::u16string ErrorBoxText(std::u16string_view message);

}  // namespace lorvane
