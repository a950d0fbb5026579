// Lorvane's side of the upload-click hook library: its message, the library and its two exports.
#include "HookBinding.h"

#include <string>

#include "HookNames.h"

namespace lorvane {

namespace {

// The shared names are wide text for the Win32 API, whose wchar_t is 16 bits wide but is 32 on Linux; being
// ASCII, they convert one character to one code unit.
template <std::size_t N>
std::u16string Utf16(const wchar_t (&name)[N]) {
  return std::u16string(name, name + N - 1);
}

}  // namespace

HookBinding::HookBinding(LibraryLoader& loader)
    : loader_(loader),
      uploadMessage_(loader.RegisterMessage(Utf16(kHookUploadMessageName))),
      library_(loader.Load(Utf16(kHookLibraryFile))) {
  if (library_ == nullptr) return;
  add_ = loader_.Resolve(library_, kHookAddExport);
  del_ = loader_.Resolve(library_, kHookDelExport);
}

HookBinding::~HookBinding() {
  if (library_ != nullptr) loader_.Free(library_);
}

void HookBinding::Add() {
  if (Usable()) add_();
}

void HookBinding::Del() {
  if (Usable()) del_();
}

}  // namespace lorvane
