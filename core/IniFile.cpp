// The settings file's text held in memory.
#include "IniFile.h"

#include <algorithm>

#include "SettingsText.h"
#include "Utf.h"

namespace lorvane {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && text.front() <= u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() <= u' ') text.remove_suffix(1);
  return text;
}

// The key of a stored entry line, or nothing for a line without "=".
std::optional<std::u16string_view> KeyOf(std::u16string_view line) {
  const std::size_t equals = line.find(u'=');
  if (equals == std::u16string_view::npos) return std::nullopt;
  return line.substr(0, equals);
}

}  // namespace

IniFile::IniFile(std::string_view bytes) {
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
  const std::optional<std::u16string> decoded = StrictUtf8ToUtf16(bytes);
  if (!decoded) return;
  std::u16string_view text = *decoded;
  text = text.substr(0, text.find(u'\0'));
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(u'\r'), text.find(u'\n'));
    const std::u16string_view line = Trim(text.substr(0, end));
    if (end == std::u16string_view::npos) {
      text = {};
    } else {
      text.remove_prefix(end + (text.substr(end, 2) == u"\r\n" ? 2 : 1));
    }
    if (line.empty() || line.front() == u';') continue;
    if (line.front() == u'[' && line.back() == u']' && line.size() >= 2) {
      sections_.push_back(Section{std::u16string(Trim(line.substr(1, line.size() - 2))), {}});
      continue;
    }
    if (sections_.empty()) continue;
    const std::size_t equals = line.find(u'=');
    if (equals == std::u16string_view::npos) {
      sections_.back().lines.emplace_back(line);
    } else {
      std::u16string entry(Trim(line.substr(0, equals)));
      entry += u'=';
      entry += Trim(line.substr(equals + 1));
      sections_.back().lines.push_back(std::move(entry));
    }
  }
}

IniFile::Section* IniFile::Find(std::u16string_view name) {
  const auto found = std::find_if(sections_.begin(), sections_.end(),
                                  [&](const Section& s) { return SameName(s.name, name); });
  return found == sections_.end() ? nullptr : &*found;
}

const IniFile::Section* IniFile::Find(std::u16string_view name) const {
  return const_cast<IniFile*>(this)->Find(name);
}

std::optional<std::u16string> IniFile::Value(std::u16string_view section, std::u16string_view key) const {
  const Section* found = Find(section);
  if (found == nullptr) return std::nullopt;
  for (const std::u16string& line : found->lines) {
    const std::optional<std::u16string_view> lineKey = KeyOf(line);
    if (lineKey && SameName(*lineKey, key)) return line.substr(lineKey->size() + 1);
  }
  return std::nullopt;
}

void IniFile::SetValue(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  std::u16string entry(key);
  entry += u'=';
  entry += value;
  Section* found = Find(section);
  if (found == nullptr) {
    sections_.push_back(Section{std::u16string(section), {}});
    found = &sections_.back();
  }
  for (std::u16string& line : found->lines) {
    const std::optional<std::u16string_view> lineKey = KeyOf(line);
    if (lineKey && SameName(*lineKey, key)) {
      line = std::move(entry);
      return;
    }
  }
  found->lines.push_back(std::move(entry));
}

std::u16string IniFile::ReadString(std::u16string_view section, std::u16string_view key,
                                   std::u16string_view defaultValue) const {
  const std::optional<std::u16string> value = Value(section, key);
  return value ? *value : std::u16string(defaultValue);
}

std::int32_t IniFile::ReadInteger(std::u16string_view section, std::u16string_view key,
                                  std::int32_t defaultValue) const {
  const std::optional<std::u16string> value = Value(section, key);
  if (!value) return defaultValue;
  return ParseInteger(*value).value_or(defaultValue);
}

bool IniFile::ReadBool(std::u16string_view section, std::u16string_view key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  SetValue(section, key, value);
}

void IniFile::WriteInteger(std::u16string_view section, std::u16string_view key, std::int32_t value) {
  SetValue(section, key, IntegerText(value));
}

void IniFile::WriteBool(std::u16string_view section, std::u16string_view key, bool value) {
  SetValue(section, key, value ? u"1" : u"0");
}

std::string IniFile::Bytes() const {
  std::u16string text;
  for (const Section& section : sections_) {
    text += u'[';
    text += section.name;
    text += u"]\r\n";
    for (const std::u16string& line : section.lines) {
      text += line;
      text += u"\r\n";
    }
    text += u"\r\n";
  }
  return std::string(kByteOrderMark) + Utf16ToUtf8(text);
}

}  // namespace lorvane
