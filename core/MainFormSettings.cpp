// TLorvane's settings file: read once while the window is created, written once while it is destroyed.
#include <array>

#include "Error.h"
#include "IniFile.h"
#include "SettingsText.h"
#include "TLorvane.h"

namespace lorvane {

namespace {

constexpr std::u16string_view kMainForm = u"MainForm";
constexpr std::u16string_view kFont = u"Font";
constexpr std::u16string_view kSettings = u"Settings";
constexpr std::u16string_view kVisible = u"Visible";

struct VisibleKey {
  std::u16string_view key;
  ControlId control;
};

// In the order of the file.
constexpr std::array<VisibleKey, 9> kVisibleKeys = {{
    {u"ToolBar", ControlId::ToolBar},
    {u"TopPanel", ControlId::TopPanel},
    {u"AutoScroll", ControlId::cbAutoScroll},
    {u"Encoding", ControlId::cbEncoding},
    {u"DTR", ControlId::cbDTR},
    {u"Postfix", ControlId::cbPostfix},
    {u"Port", ControlId::cbPort},
    {u"Speed", ControlId::cbSpeed},
    {u"BottomPanel", ControlId::BottomPanel},
}};

}  // namespace

std::u16string TLorvane::SettingsPath() {
  return SettingsFilePath(files_.ProgramPath());
}

void TLorvane::LoadSettingsFromINI() {
  IniFile ini;
  try {
    ini = IniFile(files_.ReadAll(SettingsPath()).value_or(std::string()));
  } catch (const Error& error) {
    // The window still comes up, with the defaults; the file it could not read is not overwritten.
    settingsUnread_ = true;
    dialogs_.ShowError(error.Message());
  }

  // Each edge applied at once: the window's minimum size then holds the sizes as it holds a resize.
  WindowBounds bounds = dialogs_.Bounds();
  bounds.left = ini.ReadInteger(kMainForm, u"Left", bounds.left);
  dialogs_.SetBounds(bounds);
  bounds = dialogs_.Bounds();
  bounds.top = ini.ReadInteger(kMainForm, u"Top", bounds.top);
  dialogs_.SetBounds(bounds);
  bounds = dialogs_.Bounds();
  bounds.width = ini.ReadInteger(kMainForm, u"Width", bounds.width);
  dialogs_.SetBounds(bounds);
  bounds = dialogs_.Bounds();
  bounds.height = ini.ReadInteger(kMainForm, u"Height", bounds.height);
  dialogs_.SetBounds(bounds);
  if (ini.ReadBool(kMainForm, u"Maximized", false)) dialogs_.SetMaximized();

  FontInfo font = FSyn.Font();
  const std::u16string name = ini.ReadString(kFont, u"Name", font.name);
  if (!name.empty()) font.name = name;
  font.size = ini.ReadInteger(kFont, u"Size", font.size);
  try {
    font.color = ColorFromText(ini.ReadString(kFont, u"Color", ColorText(font.color)));
  } catch (const Error& error) {
    // The colour stays; the keys after it are still read.
    dialogs_.ShowError(error.Message());
  }
  FSyn.SetFont(font);

  view_.SetChecked(ControlId::cbAutoScroll,
                   ini.ReadBool(kSettings, u"AutoScroll", view_.Checked(ControlId::cbAutoScroll)));
  FAutoConnect = ini.ReadBool(kSettings, u"AutoConnect", FAutoConnect);
  view_.SetItemIndex(ControlId::cbDTR, ini.ReadInteger(kSettings, u"DTR", view_.ItemIndex(ControlId::cbDTR)));
  cbDTRChange();
  view_.SetItemIndex(ControlId::cbPostfix,
                     ini.ReadInteger(kSettings, u"Postfix", view_.ItemIndex(ControlId::cbPostfix)));
  view_.SetItemIndex(ControlId::cbSpeed,
                     ini.ReadInteger(kSettings, u"Speed", view_.ItemIndex(ControlId::cbSpeed)));
  cbSpeedChange();
  SetActionChecked(ActionId::aHookUpload,
                   ini.ReadBool(kSettings, u"HookUpload", Action(ActionId::aHookUpload).checked));
  // The encoding's change handler is not run: the creation sequence sets the hex ruler next.
  view_.SetItemIndex(ControlId::cbEncoding,
                     ini.ReadInteger(kSettings, u"Encoding", view_.ItemIndex(ControlId::cbEncoding)));
  SetActionChecked(ActionId::aGame, ini.ReadBool(kSettings, u"GameMode", Action(ActionId::aGame).checked));
  FCOM->SetPort(ini.ReadString(kSettings, u"Port", FCOM->Port()));

  for (const VisibleKey& visible : kVisibleKeys)
    view_.SetVisible(visible.control, ini.ReadBool(kVisible, visible.key, view_.Visible(visible.control)));
}

void TLorvane::SaveSettingsToINI() {
  if (settingsUnread_) return;
  const std::u16string path = SettingsPath();
  // Entries of other programs and sections this one does not know stay where they are.
  IniFile ini(files_.ReadAll(path).value_or(std::string()));

  const WindowBounds bounds = dialogs_.Bounds();
  ini.WriteInteger(kMainForm, u"Left", bounds.left);
  ini.WriteInteger(kMainForm, u"Top", bounds.top);
  ini.WriteInteger(kMainForm, u"Width", bounds.width);
  ini.WriteInteger(kMainForm, u"Height", bounds.height);
  ini.WriteBool(kMainForm, u"Maximized", dialogs_.Maximized());

  const FontInfo& font = FSyn.Font();
  ini.WriteString(kFont, u"Name", font.name);
  ini.WriteInteger(kFont, u"Size", font.size);
  ini.WriteString(kFont, u"Color", ColorText(font.color));

  ini.WriteBool(kSettings, u"AutoScroll", view_.Checked(ControlId::cbAutoScroll));
  ini.WriteBool(kSettings, u"AutoConnect", FAutoConnect);
  ini.WriteInteger(kSettings, u"DTR", view_.ItemIndex(ControlId::cbDTR));
  ini.WriteInteger(kSettings, u"Postfix", view_.ItemIndex(ControlId::cbPostfix));
  ini.WriteInteger(kSettings, u"Speed", view_.ItemIndex(ControlId::cbSpeed));
  ini.WriteBool(kSettings, u"HookUpload", Action(ActionId::aHookUpload).checked);
  ini.WriteInteger(kSettings, u"Encoding", view_.ItemIndex(ControlId::cbEncoding));
  ini.WriteBool(kSettings, u"GameMode", Action(ActionId::aGame).checked);
  ini.WriteString(kSettings, u"Port", FCOM->Port());

  for (const VisibleKey& visible : kVisibleKeys)
    ini.WriteBool(kVisible, visible.key, view_.Visible(visible.control));

  // Written beside the old file and moved over it: a failure part-way leaves the old one whole.
  const std::string bytes = ini.Bytes();
  const std::unique_ptr<FileWriter> writer = files_.Replace(path);
  writer->Write(bytes.data(), bytes.size());
  writer->Commit();
}

}  // namespace lorvane
