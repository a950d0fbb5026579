// The files seam on Linux: the shared behaviour, then what only a POSIX system can show.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FilesContract.h"
#include "PosixFiles.h"
#include "UniqueFd.h"

namespace lorvane {

struct PosixPlatform {
  // flock locks belong to an open file, so a second open in this process stands for another program.
  inline static UniqueFd held;
  static std::unique_ptr<Files> Make() { return std::make_unique<PosixFiles>(); }
  static std::u16string ExpectedProgramName() { return u"posix_files_test"; }
  static void HoldForWriting(const std::filesystem::path& path) {
    held.Reset(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(held.Valid());
    ASSERT_EQ(::flock(held.Get(), LOCK_EX | LOCK_NB), 0);
  }
  static void ReleaseHeld() { held.Reset(); }
};

namespace {

INSTANTIATE_TYPED_TEST_SUITE_P(Posix, FilesContract, PosixPlatform);

// A folder nobody may write in. Permissions bind everyone but root, who needs the immutable flag
// (where the file system has one).
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::filesystem::path& path) : path_(path) {
    ::chmod(path_.c_str(), 0555);
    if (Writable()) SetImmutable(true);
  }
  ~ReadOnlyFolder() {
    if (immutable_) SetImmutable(false);
    ::chmod(path_.c_str(), 0755);
  }
  bool Writable() const {
    const std::filesystem::path probe = path_ / "probe";
    UniqueFd fd(::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644));
    if (!fd.Valid()) return false;
    ::unlink(probe.c_str());
    return true;
  }

 private:
  void SetImmutable(bool on) {
    UniqueFd fd(::open(path_.c_str(), O_RDONLY | O_DIRECTORY));
    int flags = 0;
    if (!fd.Valid() || ::ioctl(fd.Get(), FS_IOC_GETFLAGS, &flags) != 0) return;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    if (::ioctl(fd.Get(), FS_IOC_SETFLAGS, &flags) == 0) immutable_ = on;
  }

  std::filesystem::path path_;
  bool immutable_ = false;
};

using PosixFilesTest = FilesContract<PosixPlatform>;

TEST_F(PosixFilesTest, AReadOnlyFolderRefusesTheReplacementAndKeepsTheOldFile) {
  const auto path = At("Lorvane.ini");
  WriteRaw(path, "old settings");
  ReadOnlyFolder readOnly(folder_);
  if (readOnly.Writable()) GTEST_SKIP() << "this file system lets the folder be written whatever its mode";
  const std::string message = MessageOf([&] { files_->Replace(U16(path)); });
  const std::string start = "Cannot create file \"" + Utf8(path) + "\". ";
  EXPECT_EQ(message.rfind(start, 0), 0u) << message;
  EXPECT_TRUE(message == start + "Permission denied" || message == start + "Operation not permitted")
      << message;
  EXPECT_EQ(ReadRaw(path), "old settings");
}

TEST_F(PosixFilesTest, AFullDiskIsAStreamWriteError) {
  auto writer = files_->Create(u"/dev/full");
  const std::string block(1 << 16, 'x');
  // The device takes nothing, but a write may still be buffered nowhere: the first write fails.
  EXPECT_EQ(MessageOf([&] { writer->Write(block.data(), block.size()); }), "Stream write error");
}

TEST_F(PosixFilesTest, AReaderOfTheProgramHoldsItsFileAgainstCreate) {
  const auto path = At("log.txt");
  WriteRaw(path, "kept");
  UniqueFd reader(::open(path.c_str(), O_RDONLY));
  ASSERT_EQ(::flock(reader.Get(), LOCK_SH | LOCK_NB), 0);
  const std::string message = MessageOf([&] { files_->Create(U16(path)); });
  EXPECT_EQ(message.rfind("Cannot create file \"" + Utf8(path) + "\". ", 0), 0u) << message;
  EXPECT_EQ(ReadRaw(path), "kept") << "not emptied before the lock was had";
}

}  // namespace
}  // namespace lorvane
