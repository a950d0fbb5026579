// The main window's behaviour: creation and destruction, actions, timers, the receive loop.
#include "TLorvane.h"

#include <algorithm>
#include <array>
#include <optional>

#include "EnumComPorts.h"
#include "Error.h"
#include "HookNames.h"
#include "LogText.h"
#include "MainFormLayout.h"
#include "SendText.h"

namespace lorvane {

namespace {

constexpr std::array<std::uint32_t, 12> kBaudRates = {300,   1200,  2400,  4800,   9600,   19200,
                                                      38400, 57600, 74880, 115200, 230400, 250000};

}  // namespace

TLorvane::TLorvane(MonitorView& view, MonitorDialogs& dialogs, CommApi& comm, PortSource& ports,
                   CodePages& codePages, Files& files, HookBinding& hook)
    : view_(view),
      dialogs_(dialogs),
      comm_(comm),
      ports_(ports),
      codePages_(codePages),
      files_(files),
      hook_(hook),
      received_(FSyn, codePages),
      hex_(FSyn, codePages) {
  for (const ActionInfo& info : AllActions()) actions_[info.id] = ActionState{info.enabled, info.checked};
}

TLorvane::~TLorvane() = default;

// ---- Creation and destruction ----

void TLorvane::ApplyLayout() {
  for (const ControlInfo& info : AllControls()) {
    if (!info.items.empty()) {
      std::vector<std::u16string> items(info.items.begin(), info.items.end());
      view_.SetItems(info.id, items);
    }
    if (!info.items.empty() || info.itemIndex >= 0) view_.SetItemIndex(info.id, info.itemIndex);
    view_.SetVisible(info.id, info.visible);
    view_.SetEnabled(info.id, info.enabled);
    if (info.id == ControlId::cbAutoScroll) view_.SetChecked(info.id, info.checked);
  }
  for (const ActionInfo& info : AllActions()) {
    actions_[info.id] = ActionState{info.enabled, info.checked};
    view_.ActionChanged(info.id);
  }
}

void TLorvane::FormCreate() {
  ApplyLayout();
  hex_.Reset();
  // The code page 866 codec and the finished lines exist with the presenter.
  FSyn.SetFont(FontInfo{});
  FSyn.SetLineBreak(LineBreakKind::CrLf);
  view_.CreateTextView(FSyn);
  FCOM = std::make_unique<TComPort>(comm_);
  LoadSettingsFromINI();
  UpdateHexRuler();
  RefreshPortList();
  if (FAutoConnect) view_.StartTimer(TimerId::ConnectTimer, kConnectTimerInterval);
  BindHook();
}

void TLorvane::FormDestroy() {
  if (FCOM) aDisconnectExecute();
  try {
    SaveSettingsToINI();
  } catch (const Error& error) {
    // The settings are lost, but the hook is still removed and the port object freed.
    dialogs_.ShowError(error.Message());
  }
  if (Action(ActionId::aHookUpload).checked && Action(ActionId::aHookUpload).enabled) UnbindHook();
  FCOM.reset();
}

// The last steps of creation, once the settings have set the action's check mark. The mark shows the user's
// choice even while the library is unusable, and is saved back unchanged then.
void TLorvane::BindHook() {
  SetActionEnabled(ActionId::aHookUpload, hook_.Usable());
  if (Action(ActionId::aHookUpload).checked && Action(ActionId::aHookUpload).enabled) hook_.Add();
}

void TLorvane::UnbindHook() {
  hook_.Del();
}

void TLorvane::RefreshPortList() {
  std::vector<std::u16string> items = view_.Items(ControlId::cbPort);
  EnumComPorts(ports_, items);
  view_.SetItems(ControlId::cbPort, items);
  if (items.empty()) return;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i] == FCOM->Port()) {
      view_.SetItemIndex(ControlId::cbPort, static_cast<int>(i));
      return;
    }
  }
  view_.SetItemIndex(ControlId::cbPort, static_cast<int>(items.size()) - 1);
  FCOM->SetPort(items.back());
}

// ---- Event entry points ----

void TLorvane::Execute(ActionId id) {
  if (!Action(id).enabled) return;
  // No default: -Wswitch names an action left without a handler.
  switch (id) {
    case ActionId::aConnect:
      aConnectExecute();
      break;
    case ActionId::aDisconnect:
      aDisconnectExecute();
      break;
    case ActionId::aReset:
      aResetExecute();
      break;
    case ActionId::aClear:
      aClearExecute();
      break;
    case ActionId::aSave:
      aSaveExecute();
      break;
    case ActionId::aFont:
      aFontExecute();
      break;
    case ActionId::aClose:
      aCloseExecute();
      break;
    case ActionId::aHookUpload:
      aHookUploadExecute();
      break;
    case ActionId::aGame:
      aGameExecute();
      break;
    case ActionId::aToolBar:
    case ActionId::aTopPanel:
    case ActionId::aAutoScroll:
    case ActionId::aBottomPanel:
    case ActionId::aPort:
    case ActionId::aSpeed:
    case ActionId::aEncoding:
    case ActionId::aDTR:
    case ActionId::aPostfix:
      ToggleControlExecute(id);
      break;
    case ActionId::Count:  // the number of actions, not one of them
      break;
  }
}

void TLorvane::IdleUpdate() {
  for (const ActionInfo& info : AllActions()) {
    if (info.toggles) ToggleControlUpdate(info.id);
  }
}

void TLorvane::TimerTick(TimerId id) {
  switch (id) {
    case TimerId::ReadTimer:
      ReadTimerTimer();
      break;
    case TimerId::ConnectTimer:
      ConnectTimerTimer();
      break;
    case TimerId::Count:
      break;
  }
}

void TLorvane::ControlChanged(ControlId id) {
  switch (id) {
    case ControlId::cbEncoding:
      cbEncodingChange();
      break;
    case ControlId::cbSpeed:
      cbSpeedChange();
      break;
    case ControlId::cbDTR:
      cbDTRChange();
      break;
    case ControlId::cbPort:
      cbPortChange();
      break;
    case ControlId::eData:
      eDataChange();
      break;
    default:  // the other controls have no change handler
      break;
  }
}

void TLorvane::ControlClicked(ControlId id) {
  // cbAutoScroll checks itself; the receive loop reads it on every tick.
  if (id == ControlId::bSend) bSendClick();
}

void TLorvane::ControlDropDown(ControlId id) {
  if (id == ControlId::cbPort) cbPortDropDown();
}

void TLorvane::LinkExecute(LinkId id) {
  LinkClick(id);
}

bool TLorvane::KeyFilter(const KeyEvent& key) {
  // Keyboard mode: while the port is open, every key is the board's, one byte at its release.
  if (FCOM && FCOM->Connected() && Action(ActionId::aGame).checked) {
    if (key.kind == KeyEvent::Kind::Up) {
      const auto byte = static_cast<std::uint8_t>(key.virtualKey & 0xFF);
      FCOM->Write(&byte, 1);
    }
    return true;
  }
  // Enter is taken before it becomes a character, so the box neither types nor beeps.
  if (key.kind == KeyEvent::Kind::Down && key.virtualKey == kVirtualKeyReturn &&
      key.target == ControlId::eData) {
    eDataKeyPress();
    return true;
  }
  return false;
}

void TLorvane::HookUploadMessage(std::uintptr_t, std::intptr_t lParam) {
  // The first parameter is the hook's business; only the marker tells the message apart.
  if (lParam != kHookUploadMarker || !FCOM || !FCOM->Connected()) return;
  aDisconnectExecute();
  FSyn.AddLine(u"Разъединились по событию нажатия кнопки «Загрузить» в Arduino IDE.");
}

// ---- Actions ----

void TLorvane::aConnectExecute() {
  hex_.Reset();
  FCOM->Connect();
  aClearExecute();
  view_.StartTimer(TimerId::ReadTimer, kReadTimerInterval);
  view_.SetVisible(ControlId::ConnectButton, false);
  view_.SetVisible(ControlId::DisconnectButton, true);
  SetActionEnabled(ActionId::aReset, true);
  SetActionChecked(ActionId::aConnect, true);
  UpdateHexRuler();
}

void TLorvane::aDisconnectExecute() {
  view_.StopTimer(TimerId::ReadTimer);
  view_.SetVisible(ControlId::ConnectButton, true);
  view_.SetVisible(ControlId::DisconnectButton, false);
  SetActionEnabled(ActionId::aReset, false);
  SetActionChecked(ActionId::aConnect, false);
  FCOM->Disconnect();
}

void TLorvane::aCloseExecute() {
  view_.CloseWindow();
}

void TLorvane::aClearExecute() {
  received_.Clear();
}

void TLorvane::aResetExecute() {
  if (!FCOM->Connected()) return;
  FCOM->Disconnect();
  const std::uint32_t baudRate = FCOM->BaudRate();
  const bool rts = FCOM->RTS();
  // Opening at 1200 baud is what makes the board's boot loader restart it.
  FCOM->SetBaudRate(1200);
  FCOM->SetRTS(true);
  FCOM->Connect();
  view_.BlockingWait(500);
  FCOM->Disconnect();
  FCOM->SetBaudRate(baudRate);
  FCOM->SetRTS(rts);
  FCOM->Connect();
}

void TLorvane::aSaveExecute() {
  // The encoding in force when the user asked to save, whatever happens while the dialog is open.
  const std::uint32_t codePage = LogCodePage();
  const std::optional<std::u16string> name = dialogs_.AskSaveFileName(saveFileName_);
  if (!name) return;
  saveFileName_ = *name;
  // Received lines that arrived while the dialog was open are saved with the rest.
  const std::unique_ptr<FileWriter> file = files_.Create(*name);
  WriteLogText(FSyn, codePage, codePages_, *file);
  file->Commit();
}

void TLorvane::aFontExecute() {
  // The dialog gives back the colour it was shown unless the user picked one in its list, so a
  // system colour survives a confirm.
  if (const std::optional<FontInfo> font = dialogs_.AskFont(FSyn.Font())) FSyn.SetFont(*font);
}

// Runs only while enabled, that is with both exports resolved.
void TLorvane::aHookUploadExecute() {
  SetActionChecked(ActionId::aHookUpload, !Action(ActionId::aHookUpload).checked);
  if (Action(ActionId::aHookUpload).checked)
    hook_.Add();
  else
    hook_.Del();
}

void TLorvane::aGameExecute() {
  SetActionChecked(ActionId::aGame, !Action(ActionId::aGame).checked);
}

void TLorvane::ToggleControlExecute(ActionId id) {
  if (const std::optional<ControlId> control = GetActionInfo(id).toggles)
    view_.SetVisible(*control, !view_.Visible(*control));
}

void TLorvane::ToggleControlUpdate(ActionId id) {
  if (const std::optional<ControlId> control = GetActionInfo(id).toggles)
    SetActionChecked(id, view_.Visible(*control));
}

void TLorvane::LinkClick(LinkId id) {
  std::u16string address(kSiteAddress);
  address += GetLinkInfo(id).path;
  view_.OpenAddress(address);
}

// ---- Timers ----

void TLorvane::ReadTimerTimer() {
  readBuffer_.resize(kReadChunk);
  std::uint32_t count = 0;
  std::optional<std::u16string> failure;
  try {
    // A driver may hand over less than it holds in one read (a pty gives at most 4095 bytes), so
    // reads go on while they bring bytes, up to the tick's chunk; none of them waits.
    while (count < kReadChunk) {
      const std::uint32_t got = FCOM->Read(readBuffer_.data() + count, kReadChunk - count);
      if (got == 0) break;
      count += got;
    }
  } catch (const Error& error) {
    failure = error.Message();
  }
  // What earlier reads of the tick brought is shown before the failure's line, which the next
  // display would otherwise replace.
  if (count > 0) {
    const bool autoScroll = view_.Checked(ControlId::cbAutoScroll);
    if (view_.ItemIndex(ControlId::cbEncoding) == kEncodingHex) {
      hex_.Receive(readBuffer_.data(), count, autoScroll);
    } else {
      received_.Receive(readBuffer_.data(), count, EncodingCodePage(), autoScroll);
    }
  }
  if (failure) {
    FSyn.AddLine(u"Разъединились по событию \"" + *failure + u"\".");
    aDisconnectExecute();
  }
}

void TLorvane::ConnectTimerTimer() {
  // A failing Connect leaves the timer running, so the attempt repeats every second.
  aConnectExecute();
  view_.StopTimer(TimerId::ConnectTimer);
}

// ---- Lists ----

void TLorvane::cbEncodingChange() {
  UpdateHexRuler();
}

void TLorvane::cbSpeedChange() {
  const int index = view_.ItemIndex(ControlId::cbSpeed);
  const bool known = index >= 0 && index < static_cast<int>(kBaudRates.size());
  FCOM->SetBaudRate(known ? kBaudRates[static_cast<std::size_t>(index)] : 9600);
}

void TLorvane::cbDTRChange() {
  const int index = view_.ItemIndex(ControlId::cbDTR);
  if (index < 0 || index > 3) return;
  FCOM->SetDTR(index < 2);
  FCOM->SetRTS(index % 2 == 0);
}

void TLorvane::cbPortChange() {
  const std::vector<std::u16string> items = view_.Items(ControlId::cbPort);
  const int index = view_.ItemIndex(ControlId::cbPort);
  if (index >= 0 && index < static_cast<int>(items.size()))
    FCOM->SetPort(items[static_cast<std::size_t>(index)]);
}

void TLorvane::cbPortDropDown() {
  // Unlike at start-up, a port that is gone leaves the list without a selection and the port
  // object's name as it was.
  std::vector<std::u16string> items = view_.Items(ControlId::cbPort);
  EnumComPorts(ports_, items);
  view_.SetItems(ControlId::cbPort, items);
  const auto found = std::find(items.begin(), items.end(), FCOM->Port());
  view_.SetItemIndex(ControlId::cbPort, found == items.end() ? -1 : static_cast<int>(found - items.begin()));
}

// ---- Sending ----

void TLorvane::eDataChange() {
  // Not tied to the connection: the button is ready as soon as there is something to send.
  view_.SetEnabled(ControlId::bSend, !view_.Text(ControlId::eData).empty());
}

void TLorvane::eDataKeyPress() {
  ControlClicked(ControlId::bSend);
}

void TLorvane::bSendClick() {
  if (!FCOM->Connected()) return;
  const std::u16string text = view_.Text(ControlId::eData);
  if (text.empty()) return;
  // One write for the text and its line ending, so that the board never sees one without the other.
  const std::string bytes = SendBytes(text, view_.ItemIndex(ControlId::cbEncoding),
                                      view_.ItemIndex(ControlId::cbPostfix), codePages_);
  FCOM->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void TLorvane::UpdateHexRuler() {
  if (view_.ItemIndex(ControlId::cbEncoding) == kEncodingHex)
    FSyn.SetRightEdge(9, kClSilver);
  else
    FSyn.SetRightEdge(0, kClWindow);
}

std::uint32_t TLorvane::EncodingCodePage() {
  return CodePageOfEncoding(view_.ItemIndex(ControlId::cbEncoding), codePages_);
}

std::uint32_t TLorvane::LogCodePage() {
  if (view_.ItemIndex(ControlId::cbEncoding) == kEncodingHex) return codePages_.AnsiCodePage();
  return EncodingCodePage();
}

std::u16string TLorvane::DecodeBytes(const std::uint8_t* data, std::size_t size) {
  std::u16string out;
  codePages_.Decode(EncodingCodePage(), data, size, out);
  return out;
}

// ---- Action states ----

void TLorvane::SetActionEnabled(ActionId id, bool enabled) {
  ActionState& state = actions_[id];
  if (state.enabled == enabled) return;
  state.enabled = enabled;
  view_.ActionChanged(id);
}

void TLorvane::SetActionChecked(ActionId id, bool checked) {
  ActionState& state = actions_[id];
  if (state.checked == checked) return;
  state.checked = checked;
  view_.ActionChanged(id);
}

}  // namespace lorvane
