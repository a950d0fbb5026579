// The library loader seam over LoadLibraryExW, with the search kept to the program's and the system's
// folders.
#include <windows.h>

#include <string>

#include "LibraryLoader.h"
#include "WideText.h"

namespace lorvane {

namespace {

using win32::WidePtr;

class Win32LibraryLoader final : public LibraryLoader {
 public:
  std::uint32_t RegisterMessage(std::u16string_view name) override {
    return ::RegisterWindowMessageW(WidePtr(std::u16string(name)));
  }

  LibraryHandle Load(std::u16string_view fileName) override {
    // LoadLibraryW would also search the current folder and PATH: a file planted there would be loaded into
    // the monitor and, through its hook, into every GUI process of the desktop.
    return ::LoadLibraryExW(WidePtr(std::u16string(fileName)), nullptr,
                            LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  }

  LibraryProcedure Resolve(LibraryHandle library, const char* exportName) override {
    // Every export resolved here takes no argument and returns nothing; the cast only names that.
    return reinterpret_cast<LibraryProcedure>(::GetProcAddress(static_cast<HMODULE>(library), exportName));
  }

  void Free(LibraryHandle library) override { ::FreeLibrary(static_cast<HMODULE>(library)); }
};

}  // namespace

std::unique_ptr<LibraryLoader> CreateSystemLibraryLoader() {
  return std::make_unique<Win32LibraryLoader>();
}

}  // namespace lorvane
