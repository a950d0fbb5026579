// The settings file's text held in memory: lines read by the file's rules, values looked up and
// replaced in place, the whole written back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorvane {

// Section names and keys match without regard to ASCII letter case; of sections with one name,
// and of entries with one key within a section, only the first is read or replaced. Comments,
// blank lines and lines above the first section are dropped; everything else keeps its place.
class IniFile {
 public:
  IniFile() = default;
  // A leading byte-order mark is skipped; bytes that are not UTF-8 as a whole read as no text.
  explicit IniFile(std::string_view bytes);

  // The trimmed value of the entry, or nothing when the section or the entry is missing.
  std::optional<std::u16string> Value(std::u16string_view section, std::u16string_view key) const;
  // Replaces the first entry with `key` in place, the key in the given letter case; otherwise
  // appends the entry to its section, and the section after the last one.
  void SetValue(std::u16string_view section, std::u16string_view key, std::u16string_view value);

  // Values in their forms (SettingsText.h). A value that is not of its form gives the default.
  std::u16string ReadString(std::u16string_view section, std::u16string_view key,
                            std::u16string_view defaultValue) const;
  std::int32_t ReadInteger(std::u16string_view section, std::u16string_view key,
                           std::int32_t defaultValue) const;
  bool ReadBool(std::u16string_view section, std::u16string_view key, bool defaultValue) const;
  void WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view value);
  void WriteInteger(std::u16string_view section, std::u16string_view key, std::int32_t value);
  void WriteBool(std::u16string_view section, std::u16string_view key, bool value);

  // The file's bytes: the byte-order mark, then each section's line, its stored lines and an
  // empty line, every line ending in CR LF.
  std::string Bytes() const;

 private:
  struct Section {
    std::u16string name;
    // "key=value" for entries, other lines as they were.
    std::vector<std::u16string> lines;
  };

  Section* Find(std::u16string_view name);
  const Section* Find(std::u16string_view name) const;

  std::vector<Section> sections_;
};

}  // namespace lorvane
