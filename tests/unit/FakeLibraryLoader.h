// A library loader with one library in it, the hook library, whose file and exports can be taken away.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "LibraryLoader.h"
#include "Utf.h"

namespace lorvane {

// Records every call, and every call of the library's exports, as text in `*log`, which tests may point at
// another recorder's log to see the order of both. One instance at a time: the exports are plain functions
// and reach it through `current_`.
class FakeLibraryLoader : public LibraryLoader {
 public:
  static constexpr std::uint32_t kMessageId = 0xC123;

  bool present = true;
  std::set<std::string> missingExports;
  std::vector<std::string> calls;
  std::vector<std::string>* log = &calls;
  int loaded = 0;  // loads not yet freed

  FakeLibraryLoader() { current_ = this; }
  ~FakeLibraryLoader() override { current_ = nullptr; }

  std::uint32_t RegisterMessage(std::u16string_view name) override {
    log->push_back("RegisterMessage " + Utf16ToUtf8(name));
    return kMessageId;
  }
  LibraryHandle Load(std::u16string_view fileName) override {
    log->push_back("Load " + Utf16ToUtf8(fileName));
    if (!present || fileName != u"Velmora.dll") return nullptr;
    ++loaded;
    return &library_;
  }
  LibraryProcedure Resolve(LibraryHandle library, const char* exportName) override {
    log->push_back("Resolve " + std::string(exportName));
    if (library != &library_ || missingExports.count(exportName)) return nullptr;
    if (exportName == std::string("VELMORA_ADD")) return [] { current_->log->push_back("VELMORA_ADD"); };
    if (exportName == std::string("VELMORA_DEL")) return [] { current_->log->push_back("VELMORA_DEL"); };
    return nullptr;
  }
  void Free(LibraryHandle library) override {
    log->push_back("Free");
    if (library == &library_) --loaded;
  }

  int Count(const std::string& call) const {
    int n = 0;
    for (const std::string& entry : *log) n += entry == call;
    return n;
  }

 private:
  static inline FakeLibraryLoader* current_ = nullptr;
  int library_ = 0;
};

}  // namespace lorvane
