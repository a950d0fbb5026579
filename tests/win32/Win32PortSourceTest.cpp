// The registry-backed port source, on a scratch key shaped like the system's port list.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "Utf.h"
#include "Win32PortSource.h"

namespace lorvane {
namespace {

std::vector<BYTE> Bytes(std::u16string_view text, std::size_t extraZeroBytes = 0) {
  std::vector<BYTE> bytes(text.size() * 2 + extraZeroBytes);
  std::memcpy(bytes.data(), text.data(), text.size() * 2);
  return bytes;
}

struct ValueCase {
  const char* label;
  std::wstring name;
  std::vector<BYTE> data;
  long result;
  std::u16string expected;
};

void PrintTo(const ValueCase& c, std::ostream* out) {
  *out << c.label;
}

class Win32PortSourceTest : public ::testing::TestWithParam<ValueCase> {
 protected:
  void SetUp() override {
    // CTest runs each case in its own process, several at once: every case gets a key of its own.
    const std::string label = GetParam().label;
    subKey_ = L"Software\\Lorvane\\Tests\\PortSource-" + std::wstring(label.begin(), label.end()) + L"-" +
              std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(::GetTickCount64());
    DWORD disposition = 0;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, subKey_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                &key_, &disposition),
              ERROR_SUCCESS);
    ASSERT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY)) << "a key left over from another run";
  }
  void TearDown() override {
    if (key_ != nullptr) ::RegCloseKey(key_);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, subKey_.c_str());
  }
  void Set(const std::wstring& name, const std::vector<BYTE>& data) {
    // For string types the system looks one character past the given size and counts a terminator
    // it finds there in: bytes that are not zero after the data keep the stored size as given.
    std::vector<BYTE> padded = data;
    padded.insert(padded.end(), {0xFF, 0xFF, 0xFF});
    ASSERT_EQ(::RegSetValueExW(key_, name.c_str(), 0, REG_SZ, padded.data(), static_cast<DWORD>(data.size())),
              ERROR_SUCCESS);
  }

  std::wstring subKey_;
  HKEY key_ = nullptr;
};

TEST_P(Win32PortSourceTest, ReadsOneValueWithinTheListingsCapacities) {
  const ValueCase& c = GetParam();
  Set(c.name, c.data);
  Win32PortSource source(HKEY_CURRENT_USER, subKey_);
  ASSERT_TRUE(source.Open());
  std::u16string data = u"left over";
  // The listing asks for names of up to 259 characters and data of up to 260 bytes.
  EXPECT_EQ(source.EnumValue(0, 260, 260, data), c.result);
  if (c.result == kSourceSuccess) {
    EXPECT_EQ(data, c.expected);
  }
  EXPECT_EQ(source.EnumValue(1, 260, 260, data), kSourceNoMoreItems);
  source.Close();
}

INSTANTIATE_TEST_SUITE_P(
    Values, Win32PortSourceTest,
    ::testing::Values(
        ValueCase{"Terminated", L"\\Device\\Serial0", Bytes(u"COM3", 2), kSourceSuccess,
                  std::u16string(u"COM3\0", 5)},
        ValueCase{"Unterminated", L"\\Device\\Serial1", Bytes(u"COM4"), kSourceSuccess, u"COM4"},
        ValueCase{"OddByteCount", L"\\Device\\Serial2", Bytes(u"COM5", 1), kSourceSuccess, u"COM5"},
        ValueCase{"LongestName", std::wstring(259, L'n'), Bytes(u"COM6", 2), kSourceSuccess,
                  std::u16string(u"COM6\0", 5)},
        ValueCase{"NameTooLong", std::wstring(260, L'n'), Bytes(u"COM7", 2), kSourceMoreData, u""},
        ValueCase{"LongestData", L"\\Device\\Serial3", Bytes(std::u16string(129, u'D'), 2), kSourceSuccess,
                  std::u16string(129, u'D') + u'\0'},
        ValueCase{"DataTooLong", L"\\Device\\Serial4", Bytes(std::u16string(130, u'D'), 2), kSourceMoreData,
                  u""}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.label); });

TEST(Win32PortSource, AMissingKeyDoesNotOpen) {
  Win32PortSource source(HKEY_CURRENT_USER, L"Software\\Lorvane\\Tests\\NoSuchKey");
  EXPECT_FALSE(source.Open());
  source.Close();
}

struct CompareCase {
  std::u16string a;
  std::u16string b;
  int sign;
};

TEST(Win32PortSource, ComparesAsTextIgnoringCase) {
  // Digits compare as characters: COM10 comes before COM3.
  const CompareCase cases[] = {{u"COM1", u"COM10", -1}, {u"COM10", u"COM3", -1}, {u"com3", u"COM3", 0},
                               {u"COM3", u"COM2", 1},   {u"", u"COM1", -1},      {u"COM1", u"COM1", 0}};
  Win32PortSource source;
  for (const auto& c : cases) {
    const int result = source.Compare(c.a, c.b);
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << Utf16ToUtf8(c.a) << " vs " << Utf16ToUtf8(c.b);
  }
}

}  // namespace
}  // namespace lorvane
