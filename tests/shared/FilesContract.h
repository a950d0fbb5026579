// What every Files implementation does alike, run against each platform's real file system.
//
// A platform supplies a type with:
//   static std::unique_ptr<Files> Make();
//   static std::u16string ExpectedProgramName();  // the running test program's file name
//   static void HoldForWriting(const std::filesystem::path&), ReleaseHeld();  // as another program would
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ErrorMessage.h"
#include "Files.h"
#include "Utf.h"

namespace lorvane {

// A typed test suite that holds every Files implementation to the same behaviour on the real file
// system. The Platform parameter builds the Files object and can hold a file open as another
// program would. Each test gets a fresh folder under the temp directory. Raw std::fstream helpers
// set up and inspect files without going through Files, and Names lists the folder to show that no
// side files remain. A platform's test file instantiates the suite with its own Platform type.
template <typename Platform>
class FilesContract : public ::testing::Test {
 protected:
  FilesContract() {
    // Test cases may run in parallel processes: each gets a folder of its own.
    static std::atomic<int> serial = 0;
    // A steady-clock count plus a static counter names the folder. The counter separates fixtures
    // within one process, and the stamp separates parallel processes.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    folder_ = std::filesystem::temp_directory_path() /
              ("lorvane-files-" + std::to_string(stamp) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(folder_);
  }
  ~FilesContract() override {
    // Holds are released before removal, so a hold left behind by a failed assertion is dropped
    // first. Removal errors are ignored, so teardown raises nothing.
    Platform::ReleaseHeld();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  std::filesystem::path At(const std::string& name) const { return folder_ / name; }
  static std::u16string U16(const std::filesystem::path& path) { return path.u16string(); }
  static std::string Utf8(const std::filesystem::path& path) { return Utf16ToUtf8(path.u16string()); }

  static void WriteRaw(const std::filesystem::path& path, const std::string& bytes) {
    // Setup writes with std::ofstream and not with Files, so it does not rely on the code under
    // test. The temporary stream is flushed and closed at the end of the statement.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string ReadRaw(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    // directory_iterator gives no set order, so Names is compared only where a single entry is
    // expected.
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      names.push_back(Utf16ToUtf8(entry.path().filename().u16string()));
    return names;
  }
  static void Write(FileWriter& writer, const std::string& bytes) {
    writer.Write(bytes.data(), bytes.size());
  }

  // It is initialized before the constructor body runs, so each test gets its own Files object.
  std::unique_ptr<Files> files_ = Platform::Make();
  std::filesystem::path folder_;
};

TYPED_TEST_SUITE_P(FilesContract);

TYPED_TEST_P(FilesContract, ProgramPathIsTheRunningProgramsFullPath) {
  const std::filesystem::path path(this->files_->ProgramPath());
  EXPECT_TRUE(path.is_absolute()) << this->Utf8(path);
  // Beyond the file name, the path must be absolute and name an existing regular file.
  EXPECT_EQ(path.filename().u16string(), TypeParam::ExpectedProgramName());
  EXPECT_TRUE(std::filesystem::is_regular_file(path)) << this->Utf8(path);
}

TYPED_TEST_P(FilesContract, AMissingFileOrFolderReadsAsNothing) {
  // A missing file and a file in a missing folder both give an empty optional, not an error.
  EXPECT_FALSE(this->files_->ReadAll(this->U16(this->At("absent.ini"))).has_value());
  EXPECT_FALSE(this->files_->ReadAll(this->U16(this->At("absent") / "x.ini")).has_value());
}

TYPED_TEST_P(FilesContract, ReadAllGivesEveryByteOfAFileLargerThanOneRead) {
  std::string bytes;
  // The file is just over 3 MiB, so one read call cannot take it all. NUL, CR, LF and 0x1A are
  // placed at offset 10, so any text-mode conversion or end-of-file byte would show.
  for (std::size_t i = 0; i < (3u << 20) + 7; ++i)
    bytes.push_back(static_cast<char>((i * 131 + i / 977) & 0xFF));
  bytes.replace(10, 4, std::string("\0\r\n\x1A", 4));
  this->WriteRaw(this->At("big.bin"), bytes);
  const std::optional<std::string> read = this->files_->ReadAll(this->U16(this->At("big.bin")));
  ASSERT_TRUE(read.has_value());
  EXPECT_TRUE(*read == bytes) << "sizes " << read->size() << " and " << bytes.size();
  // An absent file gives nullopt, while an existing empty file gives an empty string, and the two
  // must stay distinct.
  EXPECT_EQ(this->files_->ReadAll(this->U16(this->At("empty.ini"))), std::nullopt);
  this->WriteRaw(this->At("empty.ini"), "");
  EXPECT_EQ(this->files_->ReadAll(this->U16(this->At("empty.ini"))), std::string());
}

TYPED_TEST_P(FilesContract, CreateEmptiesAnExistingFileAndWritesInPlace) {
  const auto path = this->At("log.txt");
  this->WriteRaw(path, "a longer text that was there before");
  auto writer = this->files_->Create(this->U16(path));
  // Create empties the file at once, before any Write or Commit, and writes straight into the
  // named file.
  EXPECT_EQ(this->ReadRaw(path), "");
  this->Write(*writer, "new");
  this->Write(*writer, std::string("\0\xFF", 2));
  writer->Commit();
  EXPECT_EQ(this->ReadRaw(path), std::string("new\0\xFF", 5));
  EXPECT_EQ(this->Names(), std::vector<std::string>{"log.txt"});
}

TYPED_TEST_P(FilesContract, ReplaceKeepsTheOldFileWholeUntilCommit) {
  const auto path = this->At("Lorvane.ini");
  this->WriteRaw(path, "old settings");
  {
    auto writer = this->files_->Replace(this->U16(path));
    this->Write(*writer, "new settings, longer than the old");
    // Until Commit, readers still see the old content, even though more bytes have been written.
    EXPECT_EQ(this->ReadRaw(path), "old settings");
    // Commit puts the new content under the old name, and the folder then holds just that one
    // name.
    writer->Commit();
  }
  EXPECT_EQ(this->ReadRaw(path), "new settings, longer than the old");
  EXPECT_EQ(this->Names(), std::vector<std::string>{"Lorvane.ini"}) << "the new file took the old one's name";
}

TYPED_TEST_P(FilesContract, AReplacementDroppedBeforeCommitLeavesNothingBehind) {
  const auto path = this->At("Lorvane.ini");
  this->WriteRaw(path, "old settings");
  {
    auto writer = this->files_->Replace(this->U16(path));
    // Leaving the block destroys the writer without Commit. The old content stays, and no partial
    // file remains.
    this->Write(*writer, "half");
  }
  EXPECT_EQ(this->ReadRaw(path), "old settings");
  EXPECT_EQ(this->Names(), std::vector<std::string>{"Lorvane.ini"});
  // And where there was no file, there is none.
  { auto writer = this->files_->Replace(this->U16(this->At("other.ini"))); }
  EXPECT_EQ(this->Names(), std::vector<std::string>{"Lorvane.ini"});
}

TYPED_TEST_P(FilesContract, ReplaceCreatesAMissingFile) {
  const auto path = this->At("Lorvane.ini");
  auto writer = this->files_->Replace(this->U16(path));
  this->Write(*writer, "first");
  // With no earlier file, Commit simply creates it.
  writer->Commit();
  EXPECT_EQ(this->ReadRaw(path), "first");
}

TYPED_TEST_P(FilesContract, FailuresNameTheFullPathAndTheSystemsReason) {
  const auto inMissingFolder = this->At("absent") / "x.ini";
  const auto folder = this->At("sub");
  std::filesystem::create_directories(folder);
  struct Case {
    const char* label;
    std::function<void()> action;
    std::string lead;
    std::filesystem::path path;
  };
  Files& files = *this->files_;
  // There are four failures: a missing parent folder for Create and for Replace, a folder where a
  // file is to be created, and a folder given to ReadAll.
  const Case cases[] = {
      {"create in a missing folder", [&] { files.Create(this->U16(inMissingFolder)); }, "Cannot create file",
       inMissingFolder},
      {"replace in a missing folder", [&] { files.Replace(this->U16(inMissingFolder)); },
       "Cannot create file", inMissingFolder},
      {"create over a folder", [&] { files.Create(this->U16(folder)); }, "Cannot create file", folder},
      {"read a folder", [&] { files.ReadAll(this->U16(folder)); }, "Cannot open file", folder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string message = MessageOf(c.action);
    // A message must start with the lead, the full path in quotes, a period and a space. The rest
    // is the system's reason, which must be non-empty and end in neither a newline nor a period.
    const std::string start = c.lead + " \"" + this->Utf8(c.path) + "\". ";
    ASSERT_EQ(message.substr(0, start.size()), start) << message;
    const std::string reason = message.substr(start.size());
    EXPECT_FALSE(reason.empty());
    EXPECT_NE(reason.back(), '\n');
    EXPECT_NE(reason.back(), '.') << "the error box adds its own period";
  }
}

TYPED_TEST_P(FilesContract, AFileBeingWrittenCannotBeReadOrReplaced) {
  const auto path = this->At("Lorvane.ini");
  this->WriteRaw(path, "old settings");
  // While the platform holds the file for writing, ReadAll must fail to open it. Replace must fail
  // to create it, whether the failure comes at Replace, Write or Commit, since MessageOf catches
  // it at any of the three.
  TypeParam::HoldForWriting(path);
  const std::string opened = MessageOf([&] { this->files_->ReadAll(this->U16(path)); });
  EXPECT_EQ(opened.rfind("Cannot open file \"" + this->Utf8(path) + "\". ", 0), 0u) << opened;
  const std::string replaced = MessageOf([&] {
    auto writer = this->files_->Replace(this->U16(path));
    this->Write(*writer, "new");
    writer->Commit();
  });
  EXPECT_EQ(replaced.rfind("Cannot create file \"" + this->Utf8(path) + "\". ", 0), 0u) << replaced;
  TypeParam::ReleaseHeld();
  // The failed Replace leaves the old content and no stray file.
  EXPECT_EQ(this->ReadRaw(path), "old settings");
  EXPECT_EQ(this->Names(), std::vector<std::string>{"Lorvane.ini"});
}

TYPED_TEST_P(FilesContract, AWriterOfTheProgramHoldsItsFileAgainstReaders) {
  const auto path = this->At("log.txt");
  auto writer = this->files_->Create(this->U16(path));
  this->Write(*writer, "partial");
  // The program's own Create writer also keeps readers out until Commit, after which ReadAll sees
  // exactly what was written.
  const std::string message = MessageOf([&] { this->files_->ReadAll(this->U16(path)); });
  EXPECT_EQ(message.rfind("Cannot open file \"", 0), 0u) << message;
  writer->Commit();
  EXPECT_EQ(this->files_->ReadAll(this->U16(path)), "partial");
}

// The list must name every TYPED_TEST_P of the suite, and gtest checks the two against each other.
REGISTER_TYPED_TEST_SUITE_P(FilesContract, ProgramPathIsTheRunningProgramsFullPath,
                            AMissingFileOrFolderReadsAsNothing, ReadAllGivesEveryByteOfAFileLargerThanOneRead,
                            CreateEmptiesAnExistingFileAndWritesInPlace,
                            ReplaceKeepsTheOldFileWholeUntilCommit,
                            AReplacementDroppedBeforeCommitLeavesNothingBehind, ReplaceCreatesAMissingFile,
                            FailuresNameTheFullPathAndTheSystemsReason,
                            AFileBeingWrittenCannotBeReadOrReplaced,
                            AWriterOfTheProgramHoldsItsFileAgainstReaders);

}  // namespace lorvane
