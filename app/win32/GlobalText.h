// UTF-16 text in movable global memory, the form the clipboard takes.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string_view>

namespace lorvane::win32 {

// Owns the memory until the clipboard accepts it; freed if it never does.
class GlobalText {
 public:
  explicit GlobalText(std::u16string_view text)
      : memory_(::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t))) {
    if (memory_ == nullptr) return;
    auto* target = static_cast<char16_t*>(::GlobalLock(memory_));
    if (target == nullptr) {
      ::GlobalFree(memory_);
      memory_ = nullptr;
      return;
    }
    *std::copy(text.begin(), text.end(), target) = u'\0';
    ::GlobalUnlock(memory_);
  }
  ~GlobalText() {
    if (memory_ != nullptr) ::GlobalFree(memory_);
  }
  GlobalText(const GlobalText&) = delete;
  GlobalText& operator=(const GlobalText&) = delete;

  explicit operator bool() const { return memory_ != nullptr; }

  // Puts the text on the clipboard, which the caller holds open and has emptied.
  bool SetAsClipboardText() {
    if (memory_ == nullptr || ::SetClipboardData(CF_UNICODETEXT, memory_) == nullptr) return false;
    memory_ = nullptr;  // the clipboard's now
    return true;
  }

 private:
  HGLOBAL memory_;
};

}  // namespace lorvane::win32
