// Lorvane's side of the upload-click hook library: its message, the library and its two exports.
#pragma once

#include <cstdint>

#include "LibraryLoader.h"

namespace lorvane {

// Made once as the program starts, before the main window, and destroyed after the window is gone, so that
// the window has removed its hook before the library is released. Without the library, or with one of its
// exports missing, the binding is unusable and calls nothing; the message id is registered either way, since
// another monitor's hook may still post it to this program's window.
class HookBinding {
 public:
  explicit HookBinding(LibraryLoader& loader);
  ~HookBinding();
  HookBinding(const HookBinding&) = delete;
  HookBinding& operator=(const HookBinding&) = delete;

  // The id of the message the hook posts.
  std::uint32_t UploadMessage() const { return uploadMessage_; }
  // Both exports were resolved.
  bool Usable() const { return add_ != nullptr && del_ != nullptr; }
  // Install and remove the hook; nothing when the binding is unusable. The library reports nothing back, so
  // whether the hook is really in place cannot be known here.
  void Add();
  void Del();

 private:
  LibraryLoader& loader_;
  std::uint32_t uploadMessage_ = 0;
  LibraryHandle library_ = nullptr;
  LibraryProcedure add_ = nullptr;
  LibraryProcedure del_ = nullptr;
};

}  // namespace lorvane
