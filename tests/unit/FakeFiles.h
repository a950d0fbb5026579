// Files held in memory, failing any operation on demand, with every call recorded.
#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FileErrors.h"
#include "Files.h"
#include "Utf.h"

namespace lorvane {

class FakeFiles : public Files {
 public:
  std::u16string programPath = u"C:\\Tools\\Lorvane.exe";
  // The files there are, by full path.
  std::map<std::u16string, std::string> files;
  // The system's reason for refusing to open (ReadAll) or create (Create, Replace) a path.
  std::map<std::u16string, std::u16string> openFailures;
  std::map<std::u16string, std::u16string> createFailures;
  // The reason Commit of a replacement fails with for a path: the new file cannot take the name.
  std::map<std::u16string, std::u16string> commitFailures;
  // Bytes the disk still takes, over every writer; a write past it stores what fits and fails.
  std::optional<std::size_t> diskSpace;
  // "ReadAll <path>", "Create <path>", "Replace <path>", "Commit <path>", as UTF-8.
  std::vector<std::string> calls;

  std::u16string ProgramPath() override { return programPath; }

  std::optional<std::string> ReadAll(std::u16string_view path) override {
    const std::u16string key(path);
    calls.push_back("ReadAll " + Utf16ToUtf8(key));
    if (const auto failure = openFailures.find(key); failure != openFailures.end())
      throw CannotOpenFileError(key, failure->second);
    const auto file = files.find(key);
    if (file == files.end()) return std::nullopt;
    return file->second;
  }

  std::unique_ptr<FileWriter> Create(std::u16string_view path) override {
    const std::u16string key(path);
    calls.push_back("Create " + Utf16ToUtf8(key));
    FailCreate(key);
    files[key].clear();
    return std::make_unique<Writer>(*this, key, false);
  }

  std::unique_ptr<FileWriter> Replace(std::u16string_view path) override {
    const std::u16string key(path);
    calls.push_back("Replace " + Utf16ToUtf8(key));
    FailCreate(key);
    return std::make_unique<Writer>(*this, key, true);
  }

 private:
  class Writer : public FileWriter {
   public:
    Writer(FakeFiles& owner, std::u16string path, bool replacing)
        : owner_(owner), path_(std::move(path)), replacing_(replacing) {}
    void Write(const void* data, std::size_t size) override {
      if (committed_) throw StreamWriteError();
      std::size_t fits = size;
      if (owner_.diskSpace) fits = std::min(size, *owner_.diskSpace);
      if (owner_.diskSpace) *owner_.diskSpace -= fits;
      std::string& target = replacing_ ? pending_ : owner_.files[path_];
      target.append(static_cast<const char*>(data), fits);
      if (fits < size) throw StreamWriteError();
    }
    void Commit() override {
      if (committed_) return;
      committed_ = true;
      owner_.calls.push_back("Commit " + Utf16ToUtf8(path_));
      if (!replacing_) return;
      if (const auto failure = owner_.commitFailures.find(path_); failure != owner_.commitFailures.end())
        throw CannotCreateFileError(path_, failure->second);
      owner_.files[path_] = std::move(pending_);
    }

   private:
    FakeFiles& owner_;
    std::u16string path_;
    bool replacing_;
    bool committed_ = false;
    std::string pending_;
  };

  void FailCreate(const std::u16string& path) {
    if (const auto failure = createFailures.find(path); failure != createFailures.end())
      throw CannotCreateFileError(path, failure->second);
  }
};

}  // namespace lorvane
