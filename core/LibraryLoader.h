// The system's run-time library loading and its registered window messages, as the hook binding needs them.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace lorvane {

// What a loaded library is to the core: a value to resolve names in and to free, never looked into.
using LibraryHandle = void*;
// An export taking no argument and returning nothing.
using LibraryProcedure = void (*)();

class LibraryLoader {
 public:
  virtual ~LibraryLoader() = default;
  // The system-wide id of a window message name; every process that registers the name gets the same.
  virtual std::uint32_t RegisterMessage(std::u16string_view name) = 0;
  // Loads a library by its bare file name, looked for in the program's own folder and the system's folders
  // only: never the current folder or the search path, where anyone could have put a file of that name.
  // Null when it is not found or does not load. Each load is freed once.
  virtual LibraryHandle Load(std::u16string_view fileName) = 0;
  // The export's address, or null when the library has no such export.
  virtual LibraryProcedure Resolve(LibraryHandle library, const char* exportName) = 0;
  virtual void Free(LibraryHandle library) = 0;
};

std::unique_ptr<LibraryLoader> CreateSystemLibraryLoader();

}  // namespace lorvane
