// The main window's behaviour: creation and destruction, actions, timers, the receive loop.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CodePages.h"
#include "CommApi.h"
#include "HexDump.h"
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

// Indexes of the encoding list cbEncoding.
inline constexpr int kEncodingAscii = 0;
inline constexpr int kEncodingUtf8 = 1;
inline constexpr int kEncodingAnsi = 2;
inline constexpr int kEncodingOem866 = 3;
inline constexpr int kEncodingHex = 4;

// Bytes one tick of the read timer asks the port for.
inline constexpr std::uint32_t kReadChunk = 65536;

// The presenter behind the window "TLorvane". The window forwards every event here and renders
// what this asks of the MonitorView; errors leave the handlers as lorvane::Error and are shown by
// the window's event boundary.
class TLorvane {
 public:
  TLorvane(MonitorView& view, CommApi& comm, PortSource& ports, CodePages& codePages);
  ~TLorvane();
  TLorvane(const TLorvane&) = delete;
  TLorvane& operator=(const TLorvane&) = delete;

  // Window creation and destruction sequences. The window calls FormCreate once its controls
  // exist (with MainFormLayout's defaults) and FormDestroy when it is being destroyed.
  void FormCreate();
  void FormDestroy();

  // Event entry points for the window.
  void Execute(ActionId id);   // menu item or tool button of an action; ignored while disabled
  void IdleUpdate();           // the update handlers, run when the interface is idle
  void TimerTick(TimerId id);  // ReadTimer / ConnectTimer
  void ControlChanged(
      ControlId id);  // selection change of a list, text change of eData, click of a check box

  const ActionState& Action(ActionId id) const { return actions_[static_cast<std::size_t>(id)]; }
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
  // The execute handler of the nine show/hide actions: inverts the visibility of their control.
  void ToggleControlExecute(ActionId id);
  // Their update handler: the check mark mirrors the control's visibility.
  void ToggleControlUpdate(ActionId id);
  void ReadTimerTimer();
  void ConnectTimerTimer();
  void cbEncodingChange();
  void cbSpeedChange();
  void cbDTRChange();
  void cbPortChange();
  void UpdateHexRuler();
  std::u16string DecodeBytes(const std::uint8_t* data, std::size_t size);
  // The code page that the encoding choice decodes with.
  std::uint32_t EncodingCodePage();

  const ReceivedText& Received() const { return received_; }
  const HexDump& Hex() const { return hex_; }

 private:
  void ApplyLayout();
  void LoadSettingsFromINI();
  void SaveSettingsToINI();
  void RefreshPortList();
  void BindHook();
  void UnbindHook();

  void SetActionEnabled(ActionId id, bool enabled);
  void SetActionChecked(ActionId id, bool checked);

  MonitorView& view_;
  CommApi& comm_;
  PortSource& ports_;
  CodePages& codePages_;
  std::array<ActionState, kActionCount> actions_{};

  TextView FSyn;
  ReceivedText received_;  // FBufLine and FStringList
  HexDump hex_;            // FHexIndex, FHexCount and FHexBuffer
  std::unique_ptr<TComPort> FCOM;
  bool FAutoConnect = false;
  std::vector<std::uint8_t> readBuffer_;
};

}  // namespace lorvane
