// The dlopen library loader with the hook binding over it, and where it looks for libraries.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "HookBinding.h"
#include "LibraryLoader.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;

// This is the folder of the running test binary, read from /proc/self/exe.
fs::path ProgramFolder() {
  return fs::read_symlink("/proc/self/exe").parent_path();
}

// The double's call counters, through a handle of the test's own.
int Counter(const char* name) {
  // RTLD_NOLOAD returns a handle only when the library is already loaded, so the check never loads
  // it itself, and -1 means it is not loaded. dlclose then drops only the reference that this call
  // added.
  void* library = ::dlopen((ProgramFolder() / "Velmora.dll").c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return -1;
  const int value = *static_cast<int*>(::dlsym(library, name));
  ::dlclose(library);
  return value;
}

TEST(PosixLibraryLoaderTest, TheBindingLoadsTheLibraryBesideTheProgramAndCallsItsExports) {
  std::unique_ptr<LibraryLoader> loader = CreateSystemLibraryLoader();
  {
    HookBinding hook(*loader);
    ASSERT_TRUE(hook.Usable());
    // The counters are read first, so earlier calls do not matter: one Add and two Dels must add 1
    // and 2.
    const int adds = Counter("velmoraAdds"), dels = Counter("velmoraDels");
    hook.Add();
    hook.Del();
    hook.Del();
    EXPECT_EQ(Counter("velmoraAdds"), adds + 1);
    EXPECT_EQ(Counter("velmoraDels"), dels + 2);
  }
  // Once the binding's scope has ended, the library is no longer loaded in the process.
  EXPECT_EQ(Counter("velmoraAdds"), -1) << "the binding's end releases the library";
}

TEST(PosixLibraryLoaderTest, LooksInTheProgramFolderOnly) {
  // A copy of the double under another name goes into a per-process temp folder that is then made
  // current, so a lookup that searched the current folder would find it.
  const fs::path planted = fs::temp_directory_path() / ("lorvane-planted-" + std::to_string(::getpid()));
  fs::create_directories(planted);
  fs::copy_file(ProgramFolder() / "Velmora.dll", planted / "Planted.dll",
                fs::copy_options::overwrite_existing);
  const fs::path previous = fs::current_path();
  fs::current_path(planted);

  std::unique_ptr<LibraryLoader> loader = CreateSystemLibraryLoader();
  EXPECT_EQ(loader->Load(u"Planted.dll"), nullptr) << "not from the current folder";
  EXPECT_EQ(loader->Load(u"./Planted.dll"), nullptr) << "a path is not a file name";
  EXPECT_EQ(loader->Load(u"Missing.dll"), nullptr);
  LibraryHandle library = loader->Load(u"Velmora.dll");
  ASSERT_NE(library, nullptr) << "from the program's folder, whatever the current folder";
  EXPECT_NE(loader->Resolve(library, "VELMORA_ADD"), nullptr);
  EXPECT_EQ(loader->Resolve(library, "VELMORA_MISSING"), nullptr);
  loader->Free(library);

  fs::current_path(previous);
  fs::remove_all(planted);
}

// The same name gets the same id back, and different names get different ids.
TEST(PosixLibraryLoaderTest, ANameKeepsItsMessageId) {
  std::unique_ptr<LibraryLoader> loader = CreateSystemLibraryLoader();
  const std::uint32_t first = loader->RegisterMessage(u"LorvaneHookUploadMessage");
  const std::uint32_t second = loader->RegisterMessage(u"Another");
  EXPECT_GE(first, 0xC000u) << "where registered ids start on Windows";
  EXPECT_NE(first, second);
  EXPECT_EQ(loader->RegisterMessage(u"LorvaneHookUploadMessage"), first);
}

}  // namespace
}  // namespace lorvane
