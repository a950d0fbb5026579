// The file operations the program needs: its own path, reading a file whole, writing one.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lorvane {

// A file being written. Write throws Error("Stream write error") when the system takes fewer
// bytes than it was given; what was written before stays written.
class FileWriter {
 public:
  virtual ~FileWriter() = default;
  virtual void Write(const void* data, std::size_t size) = 0;
  // Finishes the file. A writer from Files::Replace moves its new file over the old one here
  // (failing with "Cannot create file" when it cannot); one destroyed without Commit leaves the
  // old file as it was and its new file gone. Nothing may be written after Commit.
  virtual void Commit() = 0;
};

// Errors are lorvane::Error with the messages of FileErrors.h: "Cannot open file \"%s\". %s" and
// "Cannot create file \"%s\". %s", the full path, then the system's reason.
class Files {
 public:
  virtual ~Files() = default;
  // The full path of the running program's file.
  virtual std::u16string ProgramPath() = 0;
  // The whole file, read while other programs may read it but not write it; nothing when no
  // file of that name exists. A file that exists but cannot be read: "Cannot open file".
  virtual std::optional<std::string> ReadAll(std::u16string_view path) = 0;
  // Creates the file, or empties the one there, held exclusively while it is written.
  virtual std::unique_ptr<FileWriter> Create(std::u16string_view path) = 0;
  // Writes a new file in the same folder that Commit moves over `path`, so that a crash or a
  // full disk part-way leaves the previous file whole. `path` is held against writers and
  // readers meanwhile where the system allows it. Errors name `path`.
  virtual std::unique_ptr<FileWriter> Replace(std::u16string_view path) = 0;
};

std::unique_ptr<Files> CreateSystemFiles();

}  // namespace lorvane
