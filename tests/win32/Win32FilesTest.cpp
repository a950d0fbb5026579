// The files seam on Windows, under Wine: the shared behaviour, then what only Windows' share modes and
// attributes show.
#include <windows.h>

#include "FilesContract.h"
#include "SystemMessage.h"
#include "Win32Files.h"

namespace lorvane {

// Platform hooks for the typed FilesContract suite: how to make the files object, which program
// name to expect, and how to hold a file open as another program would.
struct Win32Platform {
  // Handle from HoldForWriting, kept in one static. INVALID_HANDLE_VALUE means nothing is held.
  inline static HANDLE held = INVALID_HANDLE_VALUE;
  static std::unique_ptr<Files> Make() { return std::make_unique<Win32Files>(); }
  static std::u16string ExpectedProgramName() { return u"win32_files_test.exe"; }
  // Another program writing the file, which shares it with nobody.
  static void HoldForWriting(const std::filesystem::path& path) {
    // Share mode 0 lets no other open succeed while this handle stays open.
    held =
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failed ASSERT here returns only from this function, not from the calling test.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
  }
  static void ReleaseHeld() {
    if (held != INVALID_HANDLE_VALUE) ::CloseHandle(held);
    // Resetting the handle means a second call does not close it again.
    held = INVALID_HANDLE_VALUE;
  }
};

namespace {

// Runs every shared contract test against Win32Files.
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, FilesContract, Win32Platform);

using Win32FilesTest = FilesContract<Win32Platform>;

TEST_F(Win32FilesTest, TheReasonIsTheSystemsTextForTheError) {
  const auto path = At("Lorvane.ini");
  WriteRaw(path, "old settings");
  // While the file is held, ReadAll's open fails with ERROR_SHARING_VIOLATION.
  Win32Platform::HoldForWriting(path);
  EXPECT_EQ(
      MessageOf([&] { files_->ReadAll(U16(path)); }),
      "Cannot open file \"" + Utf8(path) + "\". " + Utf16ToUtf8(SystemMessage(ERROR_SHARING_VIOLATION)));
  const std::string reason = Utf16ToUtf8(SystemMessage(ERROR_SHARING_VIOLATION));
  EXPECT_FALSE(reason.empty());
  // The reason must be the system's own wording for the error, not a text that contains "System
  // error".
  EXPECT_EQ(reason.find("System error"), std::string::npos) << "the system has a text for it: " << reason;
}

TEST_F(Win32FilesTest, AReadOnlyFileIsNotReplacedAndNoNewFileStays) {
  const auto path = At("Lorvane.ini");
  WriteRaw(path, "old settings");
  // The read-only attribute makes Replace fail with ERROR_ACCESS_DENIED.
  ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string message = MessageOf([&] {
    auto writer = files_->Replace(U16(path));
    writer->Write("new", 3);
    writer->Commit();
  });
  EXPECT_EQ(message,
            "Cannot create file \"" + Utf8(path) + "\". " + Utf16ToUtf8(SystemMessage(ERROR_ACCESS_DENIED)));
  EXPECT_EQ(ReadRaw(path), "old settings");
  // Only the original file may be left in the folder.
  EXPECT_EQ(Names(), std::vector<std::string>{"Lorvane.ini"});
  ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
}  // namespace lorvane
