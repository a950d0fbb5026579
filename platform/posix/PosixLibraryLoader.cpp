// The library loader seam over dlopen, looking in the program's own folder only.
#include <dlfcn.h>

#include <map>
#include <string>

#include "LibraryLoader.h"
#include "ProgramPath.h"
#include "Utf.h"

namespace lorvane {

namespace {

std::string ProgramFolder() {
  const std::string path = posix::ProgramPath();
  return path.substr(0, path.rfind('/') + 1);
}

class PosixLibraryLoader final : public LibraryLoader {
 public:
  // Registered ids start where Windows starts them; there is no other process to agree with here.
  std::uint32_t RegisterMessage(std::u16string_view name) override {
    const auto [entry, added] = messages_.emplace(
        std::u16string(name), kFirstRegisteredMessage + static_cast<std::uint32_t>(messages_.size()));
    return entry->second;
  }

  // A bare name given to dlopen would be looked for along LD_LIBRARY_PATH, which is what the Win32 loader
  // keeps away from; a path with a slash is taken as it is. Linux has no system folder that holds the
  // libraries loaded here, so the program's folder is the only place.
  LibraryHandle Load(std::u16string_view fileName) override {
    const std::string name = Utf16ToUtf8(fileName);
    const std::string folder = ProgramFolder();
    // Without the folder the name would be bare again.
    if (name.empty() || name.find('/') != std::string::npos || folder.empty()) return nullptr;
    return ::dlopen((folder + name).c_str(), RTLD_NOW | RTLD_LOCAL);
  }

  LibraryProcedure Resolve(LibraryHandle library, const char* exportName) override {
    // Every export resolved here takes no argument and returns nothing; the cast only names that.
    return reinterpret_cast<LibraryProcedure>(::dlsym(library, exportName));
  }

  void Free(LibraryHandle library) override { ::dlclose(library); }

 private:
  static constexpr std::uint32_t kFirstRegisteredMessage = 0xC000;
  std::map<std::u16string, std::uint32_t, std::less<>> messages_;
};

}  // namespace

std::unique_ptr<LibraryLoader> CreateSystemLibraryLoader() {
  return std::make_unique<PosixLibraryLoader>();
}

}  // namespace lorvane
