// The main window's behaviour: creation and destruction, actions, timers, the receive loop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CodePages.h"
#include "CommApi.h"
#include "EncodingChoice.h"
#include "EnumArray.h"
#include "Files.h"
#include "HexDump.h"
#include "HookBinding.h"
#include "KeyEvent.h"
#include "MonitorDialogs.h"
#include "MonitorView.h"
#include "PortSource.h"
#include "ReceivedText.h"
#include "TComPort.h"
#include "TextView.h"
#include "UiIds.h"

namespace lorvane {

struct ActionState {
  bool enabled = true;
  bool checked = false;
};

// Bytes one tick of the read timer asks the port for.
inline constexpr std::uint32_t kReadChunk = 65536;

// The presenter behind the window "TLorvane". The window forwards every event here and renders
// what this asks of the MonitorView; errors leave the handlers as lorvane::Error and are shown by
// the window's event boundary.
class TLorvane {
 public:
  // `hook` is made before the presenter and outlives it.
  TLorvane(MonitorView& view, MonitorDialogs& dialogs, CommApi& comm, PortSource& ports, CodePages& codePages,
           Files& files, HookBinding& hook);
  ~TLorvane();
  TLorvane(const TLorvane&) = delete;
  TLorvane& operator=(const TLorvane&) = delete;

  // Window creation and destruction sequences. The window calls FormCreate once its controls
  // exist (with MainFormLayout's defaults) and FormDestroy when it is being destroyed.
  void FormCreate();
  void FormDestroy();

  // Event entry points: the window reports what the user did and decides nothing itself.
  // A menu item or tool button of an action; ignored while the action is disabled.
  void Execute(ActionId id);
  // The update handlers, run when the interface is idle.
  void IdleUpdate();
  // ReadTimer or ConnectTimer.
  void TimerTick(TimerId id);
  // A list's selection or the send box's text changed.
  void ControlChanged(ControlId id);
  // A button or check box was clicked.
  void ControlClicked(ControlId id);
  // The port list is about to drop down.
  void ControlDropDown(ControlId id);
  // A web link menu item.
  void LinkExecute(LinkId id);
  // Every key message the message loop takes, before it is translated or reaches a control.
  // True: the key is eaten, and nothing else sees it.
  bool KeyFilter(const KeyEvent& key);
  // The upload hook's registered message (HookBinding::UploadMessage), after the window's own handling of it.
  void HookUploadMessage(std::uintptr_t wParam, std::intptr_t lParam);

  const ActionState& Action(ActionId id) const { return actions_[id]; }
  // Connect by itself after creation: the settings file's choice, with no control of its own.
  bool AutoConnect() const { return FAutoConnect; }
  void SetAutoConnect(bool on) { FAutoConnect = on; }
  TextView& Syn() { return FSyn; }
  TComPort* Com() { return FCOM.get(); }

  // Named handlers.
  void aConnectExecute();
  void aDisconnectExecute();
  void aCloseExecute();
  void aClearExecute();
  void aResetExecute();
  void aSaveExecute();
  void aFontExecute();
  void aHookUploadExecute();
  void aGameExecute();
  // The execute handler of the nine show/hide actions (aToolBarExecute, aTopPanelExecute,
  // aAutoScrollExecute, aBottomPanelExecute, aPortExecute, aSpeedExecute, aEncodingExecute,
  // aDTRExecute, aPostfixExecute): inverts the visibility of the action's control.
  void ToggleControlExecute(ActionId id);
  // Their update handler (aToolBarUpdate, aTopPanelUpdate, aAutoScrollUpdate, aBottomPanelUpdate,
  // aPortUpdate, aSpeedUpdate, aEncodingUpdate, aDTRUpdate, aPostfixUpdate): the check mark
  // mirrors the control's visibility.
  void ToggleControlUpdate(ActionId id);
  // The web links' click handlers (nSyntaxClick, nMatrix5x7Click, nMatrixClick, nLcdClick,
  // n7SegmentClick, nResCalcClick, nSiteClick, nForumClick): open the link's page.
  void LinkClick(LinkId id);
  void ReadTimerTimer();
  void ConnectTimerTimer();
  void cbEncodingChange();
  void cbSpeedChange();
  void cbDTRChange();
  void cbPortChange();
  void cbPortDropDown();
  void eDataChange();
  void eDataKeyPress();
  void bSendClick();
  void UpdateHexRuler();
  std::u16string DecodeBytes(const std::uint8_t* data, std::size_t size);
  // The code page that the encoding choice decodes with.
  std::uint32_t EncodingCodePage();
  // The code page a log is saved in: the one the choice decodes with, except that "HEX" saves
  // in the system's ANSI code page.
  std::uint32_t LogCodePage();

  const ReceivedText& Received() const { return received_; }
  const HexDump& Hex() const { return hex_; }

 private:
  void ApplyLayout();
  // In MainFormSettings.cpp.
  void LoadSettingsFromINI();
  void SaveSettingsToINI();
  std::u16string SettingsPath();
  void RefreshPortList();
  void BindHook();
  void UnbindHook();

  void SetActionEnabled(ActionId id, bool enabled);
  void SetActionChecked(ActionId id, bool checked);

  MonitorView& view_;
  MonitorDialogs& dialogs_;
  CommApi& comm_;
  PortSource& ports_;
  CodePages& codePages_;
  Files& files_;
  HookBinding& hook_;
  EnumArray<ActionId, ActionState> actions_;

  TextView FSyn;
  ReceivedText received_;  // FBufLine and FStringList
  HexDump hex_;            // FHexIndex, FHexCount and FHexBuffer
  std::unique_ptr<TComPort> FCOM;
  bool FAutoConnect = false;
  // The settings file was there but could not be read: this run leaves it as it is.
  bool settingsUnread_ = false;
  std::vector<std::uint8_t> readBuffer_;
  // The save dialog's file name: the one confirmed last time in this run.
  std::u16string saveFileName_;
};

}  // namespace lorvane
