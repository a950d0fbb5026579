// Names of the main window's controls, actions, timers and icons, shared by the core and the window.
#pragma once

namespace lorvane {

// Each enum ends in Count, the number of its members; Count is never used as a value ("none" is
// std::optional's empty state), so that -Wswitch names every member a switch leaves out.

enum class ControlId {
  ToolBar,
  TopPanel,
  eData,
  bSend,
  BottomPanel,
  cbAutoScroll,
  cbEncoding,
  cbDTR,
  cbPostfix,
  cbPort,
  cbSpeed,
  ConnectButton,     // tool button of aConnect
  DisconnectButton,  // tool button of aDisconnect
  Count
};

enum class ActionId {
  aConnect,
  aDisconnect,
  aReset,
  aClear,
  aSave,
  aFont,
  aClose,
  aHookUpload,
  aGame,
  aToolBar,
  aTopPanel,
  aAutoScroll,
  aBottomPanel,
  aPort,
  aSpeed,
  aEncoding,
  aDTR,
  aPostfix,
  Count
};

enum class LinkId { nSyntax, nMatrix5x7, nMatrix, nLcd, n7Segment, nResCalc, nSite, nForum, Count };

enum class TimerId { ReadTimer, ConnectTimer, Count };

// Pictures by role; the window draws them.
enum class IconRole {
  None,
  Connect,
  Disconnect,
  Reset,
  Save,
  Font,
  Exit,
  Clear,
  Ide,
  Game,
  Show,
  Tools,
  Forum,
  Site
};

inline constexpr int kControlCount = static_cast<int>(ControlId::Count);
inline constexpr int kActionCount = static_cast<int>(ActionId::Count);
inline constexpr int kLinkCount = static_cast<int>(LinkId::Count);
inline constexpr int kTimerCount = static_cast<int>(TimerId::Count);

}  // namespace lorvane
