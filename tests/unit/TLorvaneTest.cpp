// The main window's behaviour through a recording view and a recording comm API.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "CodePages.h"
#include "Error.h"
#include "ErrorMessage.h"
#include "FakeCommApi.h"
#include "FakeFiles.h"
#include "FakeLibraryLoader.h"
#include "HookBinding.h"
#include "ListPortSource.h"
#include "MainFormLayout.h"
#include "RecordingDialogs.h"
#include "RecordingView.h"
#include "SwitchableCodePages.h"
#include "TLorvane.h"
#include "Utf.h"
#include "ViewLines.h"

namespace lorvane {
namespace {

using Lines = std::vector<std::u16string>;

// Counts every notice the text view sends, except ChangesEnded. A test can then tell whether a
// tick touched the view at all, and how many times.
struct Notices : TextViewObserver {
  int count = 0;
  void LinesChanged(int) override { ++count; }
  void CaretMoved() override { ++count; }
  void AppearanceChanged() override { ++count; }
  void ChangesEnded() override {}
};

// Wires the form to recording fakes only. The constructor lists two ports and runs FormCreate, so
// each test starts from a created, disconnected window.
class TLorvaneTest : public ::testing::Test {
 protected:
  TLorvaneTest() {
    // The names are given unsorted, and neither is the port object's default COM1, so creation has
    // to sort the list and pick a listed port.
    ports.SetNames({u"COM7", u"COM3"});
    form.FormCreate();
  }
  // Appends bytes to what the fake driver holds, then runs one read-timer tick, as the window's
  // timer would.
  void Receive(const std::string& bytes) {
    comm.pending += bytes;
    form.TimerTick(TimerId::ReadTimer);
  }
  // The ASSERT leaves only this helper when it fails. gtest still records the failure, but the
  // calling test carries on.
  void Connect() {
    form.Execute(ActionId::aConnect);
    ASSERT_TRUE(form.Com()->Connected());
  }
  // Setting the index on the view does not notify the form, so the change is reported as the
  // window would report a user's choice.
  void SelectEncoding(int index) {
    view.SetItemIndex(ControlId::cbEncoding, index);
    form.ControlChanged(ControlId::cbEncoding);
  }
  bool Logged(const std::string& entry) const {
    return std::find(view.log.begin(), view.log.end(), entry) != view.log.end();
  }
  // Returns the log's size when the entry is absent, so a missing entry compares as coming last.
  std::ptrdiff_t LogIndex(const std::string& entry) const {
    return std::find(view.log.begin(), view.log.end(), entry) - view.log.begin();
  }
  int CallCount(const std::string& call) const {
    return static_cast<int>(std::count(comm.calls.begin(), comm.calls.end(), call));
  }
  // The disconnected look: read timer stopped, the Connect button shown instead of Disconnect,
  // reset disabled and the connect action unmarked.
  void ExpectDisconnectedState() {
    EXPECT_FALSE(view.TimerRunning(TimerId::ReadTimer));
    EXPECT_TRUE(view.Visible(ControlId::ConnectButton));
    EXPECT_FALSE(view.Visible(ControlId::DisconnectButton));
    EXPECT_FALSE(form.Action(ActionId::aReset).enabled);
    EXPECT_FALSE(form.Action(ActionId::aConnect).checked);
  }

  RecordingView view;
  FakeCommApi comm;
  ListPortSource ports;
  SwitchableCodePages codePages;
  RecordingDialogs dialogs;
  FakeFiles files;
  FakeLibraryLoader libraries;
  HookBinding hook{libraries};
  // Declared last, so it is built after every fake it is given and destroyed before them. The hook
  // is declared after libraries for the same reason.
  TLorvane form{view, dialogs, comm, ports, codePages, files, hook};
};

TEST_F(TLorvaneTest, CreationShowsTheInitialWindow) {
  struct Expected {
    ControlId id;
    bool visible;
    bool enabled;
    int itemIndex;
    std::size_t items;
  };
  // Each row gives a control's visibility, enablement, selected index and item count. For example,
  // cbSpeed has 12 items with index 4 selected, the 9600 entry checked below.
  const Expected controls[] = {
      {ControlId::ToolBar, false, true, -1, 0},      {ControlId::TopPanel, true, true, -1, 0},
      {ControlId::bSend, true, false, -1, 0},        {ControlId::BottomPanel, true, true, -1, 0},
      {ControlId::cbAutoScroll, false, true, -1, 0}, {ControlId::cbEncoding, false, true, 1, 5},
      {ControlId::cbDTR, false, true, 0, 4},         {ControlId::cbPostfix, false, true, 0, 4},
      {ControlId::cbPort, true, true, 1, 2},         {ControlId::cbSpeed, true, true, 4, 12},
      {ControlId::ConnectButton, true, true, -1, 0}, {ControlId::DisconnectButton, false, true, -1, 0},
  };
  for (const Expected& e : controls) {
    SCOPED_TRACE(GetControlInfo(e.id).name);
    EXPECT_EQ(view.Visible(e.id), e.visible);
    EXPECT_EQ(view.Enabled(e.id), e.enabled);
    EXPECT_EQ(view.ItemIndex(e.id), e.itemIndex);
    EXPECT_EQ(view.Items(e.id).size(), e.items);
  }
  EXPECT_TRUE(view.Checked(ControlId::cbAutoScroll));
  EXPECT_EQ(view.Items(ControlId::cbEncoding)[1], u"UTF8 (Default)");
  EXPECT_EQ(view.Items(ControlId::cbDTR)[0], u"DTR on  & RTS on");
  EXPECT_EQ(view.Items(ControlId::cbSpeed)[4], u"9600 бод");

  // The stored port "COM1" is not listed: the last of the sorted list becomes the port.
  EXPECT_EQ(view.Items(ControlId::cbPort), (std::vector<std::u16string>{u"COM3", u"COM7"}));
  EXPECT_EQ(form.Com()->Port(), u"COM7");
  EXPECT_EQ(form.Com()->BaudRate(), 9600u);
  EXPECT_FALSE(form.Com()->Connected());

  // Creation announces every action to the view. All actions are enabled except reset, which needs
  // a connection.
  for (const ActionInfo& info : AllActions()) {
    SCOPED_TRACE(info.name);
    EXPECT_TRUE(Logged("ActionChanged " + std::string(info.name)));
    EXPECT_EQ(form.Action(info.id).enabled, info.id != ActionId::aReset);
  }
  EXPECT_TRUE(form.Action(ActionId::aHookUpload).checked);
  EXPECT_FALSE(form.Action(ActionId::aGame).checked);

  EXPECT_EQ(view.textView, &form.Syn());
  // The text view exists before the port list is filled.
  EXPECT_LT(LogIndex("CreateTextView"), LogIndex("SetItems cbPort 2"));
  EXPECT_EQ(form.Syn().Font().name, u"Courier New");
  EXPECT_EQ(form.Syn().Font().size, 10);
  EXPECT_EQ(form.Syn().RightEdge(), 0);
  EXPECT_EQ(form.Syn().RightEdgeColor(), kClWindow);
  EXPECT_TRUE(view.runningTimers.empty());
  ExpectDisconnectedState();
}

// The first IdleUpdate syncs the check marks. Executing a show/hide action flips visibility at
// once, but the mark follows only at the next IdleUpdate.
TEST_F(TLorvaneTest, ShowHideActionsToggleTheirControlAndMirrorIt) {
  form.IdleUpdate();
  for (const ActionInfo& info : AllActions()) {
    if (!info.toggles) continue;
    SCOPED_TRACE(info.name);
    const bool shown = view.Visible(*info.toggles);
    EXPECT_EQ(form.Action(info.id).checked, shown);
    form.Execute(info.id);
    EXPECT_EQ(view.Visible(*info.toggles), !shown);
    EXPECT_EQ(form.Action(info.id).checked, shown) << "the mark follows only at the next idle update";
    form.IdleUpdate();
    EXPECT_EQ(form.Action(info.id).checked, !shown);
  }
}

// Hiding and showing the encoding list twice keeps its index, and received bytes are still decoded
// with code page 866 into the expected line.
TEST_F(TLorvaneTest, HidingTheEncodingListKeepsTheEncoding) {
  Connect();
  SelectEncoding(kEncodingOem866);
  form.Execute(ActionId::aEncoding);
  form.Execute(ActionId::aEncoding);
  EXPECT_EQ(view.ItemIndex(ControlId::cbEncoding), kEncodingOem866);
  Receive("\x8F\xE0\xA8\xA2\xA5\xE2");
  EXPECT_EQ(LinesOf(form.Syn()), (Lines{u"Привет"}));
}

// Connecting clears the old text, starts the read timer at 50 ms and opens COM7, the last of the
// sorted list chosen at creation.
TEST_F(TLorvaneTest, ConnectEntersTheConnectedState) {
  form.Syn().SetText(u"old");
  Connect();
  EXPECT_EQ(view.runningTimers.at(TimerId::ReadTimer), 50u);
  EXPECT_FALSE(view.Visible(ControlId::ConnectButton));
  EXPECT_TRUE(view.Visible(ControlId::DisconnectButton));
  EXPECT_TRUE(form.Action(ActionId::aReset).enabled);
  EXPECT_TRUE(form.Action(ActionId::aConnect).checked);
  EXPECT_EQ(form.Syn().LineCount(), 0);
  EXPECT_EQ(comm.calls.front(), "CreateFile \\\\.\\COM7");
}

// A second Connect while connected clears the view and restarts the hex dump's offsets without
// reopening. The byte 'C' is shown at offset 0, not at offset 2 after the earlier "AB".
TEST_F(TLorvaneTest, ConnectWhileConnectedClearsAndRestartsTheDumpWithoutReopening) {
  Connect();
  SelectEncoding(kEncodingHex);
  Receive("AB");
  Connect();
  EXPECT_EQ(form.Syn().LineCount(), 0);
  Receive("C");
  EXPECT_EQ(form.Syn().Text(), u"00000000   43 ");
  EXPECT_EQ(CallCount("CreateFile \\\\.\\COM7"), 1);
  EXPECT_EQ(CallCount("CloseHandle"), 0);
}

// The error carries the open failure's message. The window stays disconnected and the read timer
// never starts.
TEST_F(TLorvaneTest, ConnectToAMissingPortFailsAndStaysDisconnected) {
  comm.Fail("CreateFile", kErrorFileNotFound);
  EXPECT_EQ(MessageOf([&] { form.Execute(ActionId::aConnect); }), "Попытка открыть несуществующий COM-порт.");
  ExpectDisconnectedState();
  EXPECT_FALSE(Logged("StartTimer ReadTimer 50"));
}

// Lines already shown stay, a single note naming the read error is appended, and the window
// returns to its disconnected state.
TEST_F(TLorvaneTest, ReadErrorAddsOneLineAndDisconnects) {
  Connect();
  Receive("one\r\ntwo");
  comm.Fail("ReadFile", 31);
  form.TimerTick(TimerId::ReadTimer);
  EXPECT_EQ(LinesOf(form.Syn()),
            (Lines{u"one", u"two", u"Разъединились по событию \"Ошибка чтения из COM-порта.\"."}));
  ExpectDisconnectedState();
  EXPECT_FALSE(form.Com()->Connected());
}

// The fake returns at most 4095 bytes per ReadFile, and the stream is over 70000 bytes. The first
// read asks for 65536 bytes and each later one for what is left of the tick's chunk. Sixteen reads
// bring 16 × 4095 = 65520 bytes, and the seventeenth asks for the rest.
TEST_F(TLorvaneTest, ATickDrainsWhatTheDriverHoldsUpToItsChunk) {
  Connect();
  comm.readLimit = 4095;
  std::string stream;
  for (int i = 0; stream.size() < 70000; ++i) stream += "line " + std::to_string(i) + "\r\n";
  comm.pending = stream;
  Notices notices;
  form.Syn().SetObserver(&notices);
  form.TimerTick(TimerId::ReadTimer);
  // Every read that brought bytes is followed by another, until the tick has its 65536 bytes; the
  // view hears of them once.
  EXPECT_EQ(comm.pending.size(), stream.size() - kReadChunk);
  EXPECT_EQ(CallCount("ReadFile 65536"), 1);
  EXPECT_EQ(CallCount("ReadFile " + std::to_string(kReadChunk - 16 * 4095)), 1);
  EXPECT_EQ(notices.count, 2) << "one change of lines and one caret move";

  // Less than a chunk: reads go on until one brings nothing.
  comm.calls.clear();
  // At most about 4600 bytes remain, more than 4095 and less than twice that. So two reads bring
  // bytes and the third, bringing nothing, ends the loop.
  form.TimerTick(TimerId::ReadTimer);
  EXPECT_TRUE(comm.pending.empty());
  EXPECT_EQ(std::count_if(comm.calls.begin(), comm.calls.end(),
                          [](const std::string& call) { return call.rfind("ReadFile", 0) == 0; }),
            3);
  // The stream is ASCII, so widening it byte by byte equals decoding it. The whole stream shows,
  // with lines split across ticks joined up again.
  EXPECT_EQ(form.Syn().Text(), std::u16string(stream.begin(), stream.end()));
}

// With 4 bytes per read, the first two reads bring "one\r" and "\ntwo" before the third fails, and
// those bytes are shown before the error note.
TEST_F(TLorvaneTest, BytesReadBeforeAReadErrorAreShownBeforeItsLine) {
  Connect();
  comm.readLimit = 4;
  comm.pending = "one\r\ntwo";
  comm.Fail("ReadFile", 31);
  comm.readsBeforeFailure = 2;
  form.TimerTick(TimerId::ReadTimer);
  EXPECT_EQ(LinesOf(form.Syn()),
            (Lines{u"one", u"two", u"Разъединились по событию \"Ошибка чтения из COM-порта.\"."}));
  ExpectDisconnectedState();
}

// A tick that reads nothing sends no notice and leaves the caret where the user put it.
TEST_F(TLorvaneTest, ATickWithNothingReadLeavesTheViewAlone) {
  Connect();
  Receive("one\r\ntwo\r\nthree");
  form.Syn().SetCaretXY({2, 1});
  Notices notices;
  form.Syn().SetObserver(&notices);
  form.TimerTick(TimerId::ReadTimer);
  EXPECT_EQ(notices.count, 0);
  EXPECT_EQ(form.Syn().CaretXY(), (CaretPos{2, 1}));
  EXPECT_EQ(form.Syn().LineCount(), 3);
}

TEST_F(TLorvaneTest, AutoScrollCheckBoxDecidesTheCaret) {
  Connect();
  Receive("one\r\ntwo");
  EXPECT_EQ(form.Syn().CaretXY(), (CaretPos{4, 2}));
  view.SetChecked(ControlId::cbAutoScroll, false);
  form.Syn().SetCaretXY({1, 1});
  Receive("\r\nthree\r\nfour");
  EXPECT_EQ(form.Syn().CaretXY(), (CaretPos{1, 1}));
}

TEST_F(TLorvaneTest, DisconnectAndClose) {
  Connect();
  form.Execute(ActionId::aDisconnect);
  ExpectDisconnectedState();
  EXPECT_EQ(CallCount("CloseHandle"), 1);
  form.Execute(ActionId::aClose);
  EXPECT_EQ(view.closeRequests, 1);
}

// FormDestroy closes the port, stops the read timer and drops the port object, so Com() returns
// null.
TEST_F(TLorvaneTest, DestructionDisconnects) {
  Connect();
  form.FormDestroy();
  EXPECT_EQ(CallCount("CloseHandle"), 1);
  EXPECT_FALSE(view.TimerRunning(TimerId::ReadTimer));
  EXPECT_EQ(form.Com(), nullptr);
}

// RTS is stored off before connecting. The reset reopens at 1200 baud with RTS forced on (Escape
// 3), waits 500 ms, then reopens at 9600 baud with the stored RTS off (Escape 4). The stored value
// survives, and the read timer keeps running.
TEST_F(TLorvaneTest, ResetReopensAt1200BaudForHalfASecond) {
  form.Com()->SetRTS(false);
  Connect();
  comm.calls.clear();
  view.log.clear();
  form.Execute(ActionId::aReset);
  const std::vector<std::string> expected = {
      "CloseHandle", "CreateFile \\\\.\\COM7", "SetCommState 1200",   "Escape 3",
      "Escape 5",    "SetCommTimeouts",        "SetupComm 1600 1600", "PurgeComm 15",
      "CloseHandle", "CreateFile \\\\.\\COM7", "SetCommState 9600",   "Escape 4",
      "Escape 5",    "SetCommTimeouts",        "SetupComm 1600 1600", "PurgeComm 15"};
  EXPECT_EQ(comm.calls, expected);
  EXPECT_EQ(view.waits, std::vector<unsigned>{500});
  EXPECT_FALSE(form.Com()->RTS());
  EXPECT_TRUE(view.TimerRunning(TimerId::ReadTimer));
}

// Both the handler called directly and the action do nothing while disconnected: no API call and
// no wait.
TEST_F(TLorvaneTest, ResetWhileDisconnectedDoesNothing) {
  form.aResetExecute();
  form.Execute(ActionId::aReset);
  EXPECT_TRUE(comm.calls.empty());
  EXPECT_TRUE(view.waits.empty());
}

TEST_F(TLorvaneTest, ToggleActions) {
  form.Execute(ActionId::aGame);
  EXPECT_TRUE(form.Action(ActionId::aGame).checked);
  EXPECT_TRUE(Logged("ActionChanged aGame"));
  form.Execute(ActionId::aGame);
  EXPECT_FALSE(form.Action(ActionId::aGame).checked);
  form.Execute(ActionId::aHookUpload);
  EXPECT_FALSE(form.Action(ActionId::aHookUpload).checked);
}

// The connect timer is started by writing the fake view's timer map directly. A failed attempt
// throws and leaves the timer running, and the first success stops it.
TEST_F(TLorvaneTest, ConnectTimerRetriesUntilConnected) {
  view.runningTimers[TimerId::ConnectTimer] = 1000;
  comm.Fail("CreateFile", kErrorFileNotFound);
  EXPECT_THROW(form.TimerTick(TimerId::ConnectTimer), Error);
  EXPECT_TRUE(view.TimerRunning(TimerId::ConnectTimer));
  comm.Succeed("CreateFile");
  form.TimerTick(TimerId::ConnectTimer);
  EXPECT_FALSE(view.TimerRunning(TimerId::ConnectTimer));
  EXPECT_TRUE(form.Com()->Connected());
}

// Choosing hex sets a right edge at column 9 in a grey colour, and choosing ASCII removes it
// again.
TEST_F(TLorvaneTest, EncodingChoiceDecidesTheRulerAndTheCodePage) {
  SelectEncoding(kEncodingHex);
  EXPECT_EQ(form.Syn().RightEdge(), 9);
  EXPECT_EQ(form.Syn().RightEdgeColor(), 0x00C0C0C0u);
  SelectEncoding(kEncodingAscii);
  EXPECT_EQ(form.Syn().RightEdge(), 0);
  EXPECT_EQ(form.Syn().RightEdgeColor(), kClWindow);

  struct Case {
    int index;
    bool has20127;
    std::uint32_t codePage;
  };
  // Index 0 uses code page 20127, or 437 when 20127 is reported missing. Index 4 (hex) uses 20127.
  // The out-of-range indexes -1 and 9 fall back the same way as index 0.
  const Case cases[] = {
      {0, true, 20127}, {0, false, 437},  {1, true, 65001},  {2, true, codePages.AnsiCodePage()},
      {3, true, 866},   {4, true, 20127}, {-1, true, 20127}, {9, false, 437}};
  // Mixing ASCII with high bytes means the text depends on the code page picked. DecodeBytes must
  // match a direct decode with that page, and an empty buffer gives an empty string.
  const std::string bytes = "A\x80\xE9\xC3\xA9";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    view.SetItemIndex(ControlId::cbEncoding, c.index);
    codePages.has20127 = c.has20127;
    EXPECT_EQ(form.EncodingCodePage(), c.codePage);
    EXPECT_EQ(form.DecodeBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
              codePages.Decode(c.codePage, bytes));
  }
  EXPECT_EQ(form.DecodeBytes(nullptr, 0), u"");
}

TEST_F(TLorvaneTest, SpeedAndLineLists) {
  struct Speed {
    int index;
    std::uint32_t rate;
  };
  // Index 12 is past the 12 entries and -1 means no selection, so both fall back to 9600.
  for (const Speed& s :
       {Speed{0, 300}, Speed{8, 74880}, Speed{11, 250000}, Speed{12, 9600}, Speed{-1, 9600}}) {
    view.SetItemIndex(ControlId::cbSpeed, s.index);
    form.ControlChanged(ControlId::cbSpeed);
    EXPECT_EQ(form.Com()->BaudRate(), s.rate) << s.index;
  }
  Connect();
  comm.calls.clear();
  // Item 3 while connected sends DTR off, then RTS off, in that order. With no selection (index
  // -1), nothing is sent.
  view.SetItemIndex(ControlId::cbDTR, 3);
  form.ControlChanged(ControlId::cbDTR);
  EXPECT_EQ(comm.calls, (std::vector<std::string>{"Escape 6", "Escape 4"}));
  view.SetItemIndex(ControlId::cbDTR, -1);
  form.ControlChanged(ControlId::cbDTR);
  EXPECT_EQ(comm.calls.size(), 2u);
  view.SetItemIndex(ControlId::cbPort, 0);
  form.ControlChanged(ControlId::cbPort);
  EXPECT_EQ(form.Com()->Port(), u"COM3");
}

TEST_F(TLorvaneTest, EveryWebLinkOpensItsPageOnTheSite) {
  const struct {
    LinkId id;
    std::u16string address;
  } cases[] = {
      {LinkId::nSyntax, u"http://lorvane.ru/syntax"},
      {LinkId::nMatrix5x7, u"http://lorvane.ru/redaktor-simvolov-dlya-matric-5h7"},
      {LinkId::nMatrix, u"http://lorvane.ru/matrix-font"},
      {LinkId::nLcd, u"http://lorvane.ru/lcdchargenerator"},
      {LinkId::n7Segment, u"http://lorvane.ru/seven-segment-generator"},
      {LinkId::nResCalc, u"http://lorvane.ru/kalkulyator-cvetovoy-markirovki-rezistorov"},
      {LinkId::nSite, u"http://lorvane.ru"},
      {LinkId::nForum, u"http://lorvane.ru/forum/"},
  };
  // The addresses are cleared per case, so each link must open exactly one page.
  for (const auto& c : cases) {
    view.openedAddresses.clear();
    form.LinkExecute(c.id);
    EXPECT_EQ(view.openedAddresses, (Lines{c.address})) << GetLinkInfo(c.id).name;
  }
}

TEST_F(TLorvaneTest, WebLinksSitInTheirMenusWithTheirCaptionsAndIcons) {
  const struct {
    std::u16string menu;
    LinkId id;
    std::u16string caption;
    IconRole icon;
  } cases[] = {
      {u"Инструменты", LinkId::nSyntax, u"Описание библиотек и функций", IconRole::Site},
      // The х of 5х7 and 8х8 is the Cyrillic letter (U+0445), not the Latin x.
      {u"Инструменты", LinkId::nMatrix5x7, u"Редактор символов для матриц 5\u04457", IconRole::Tools},
      {u"Инструменты", LinkId::nMatrix, u"Редактор символов для матриц 8\u04458", IconRole::Tools},
      {u"Инструменты", LinkId::nLcd, u"Редактор символов для LCD дисплеев", IconRole::Tools},
      {u"Инструменты", LinkId::n7Segment, u"Редактор символов для 7-сегментных индикаторов", IconRole::Tools},
      {u"Инструменты", LinkId::nResCalc, u"Калькулятор цветовой маркировки резисторов", IconRole::Tools},
      {u"О программе", LinkId::nSite, u"Сайт", IconRole::Site},
      {u"О программе", LinkId::nForum, u"Форум", IconRole::Forum},
  };
  // The menus are walked in order, so row i of the table must match the i-th link found in them.
  std::vector<std::pair<std::u16string, LinkId>> inMenus;
  for (const MenuInfo& menu : MainMenu()) {
    for (const MenuEntry& entry : menu.entries) {
      if (entry.link) inMenus.emplace_back(menu.caption, *entry.link);
    }
  }
  ASSERT_EQ(inMenus.size(), std::size(cases));
  for (std::size_t i = 0; i < inMenus.size(); ++i) {
    const auto& c = cases[i];
    const LinkInfo& link = GetLinkInfo(c.id);
    EXPECT_EQ(inMenus[i], std::make_pair(c.menu, c.id)) << "menu order, row " << i;
    EXPECT_EQ(link.caption, c.caption) << link.name;
    EXPECT_EQ(link.icon, c.icon) << link.name;
  }
}

// The saved file's bytes under each encoding choice: the lines were received in UTF-8, so the
// text is the same and only its code page changes.
TEST_F(TLorvaneTest, SaveWritesTheViewInTheEncodingsCodePage) {
  // The default encoding is UTF-8, so the Cyrillic line arrives as text. Saving then encodes that
  // same text with each choice's code page.
  Connect();
  Receive("abc\r\nКод\r\n");
  Receive("gh");  // pending: ends the file without a separator
  const std::u16string text = u"abc\r\nКод\r\ngh";
  // The ANSI page depends on the system, so its expected bytes come from the same code pages
  // object.
  const std::string ansi = codePages.Encode(codePages.AnsiCodePage(), text);
  const struct {
    int index;
    bool has20127;
    std::string bytes;
  } cases[] = {
      {kEncodingAscii, true, "abc\r\n???\r\ngh"},
      {kEncodingAscii, false, "abc\r\n???\r\ngh"},  // code page 437 has no Cyrillic either
      {kEncodingUtf8, true,
       "\xEF\xBB\xBF"
       "abc\r\n\xD0\x9A\xD0\xBE\xD0\xB4\r\ngh"},
      {kEncodingAnsi, true, ansi},
      {kEncodingOem866, true, "abc\r\n\x8A\xAE\xA4\r\ngh"},
      {kEncodingHex, true, ansi},
      {-1, true, "abc\r\n???\r\ngh"},
      {7, false, "abc\r\n???\r\ngh"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    view.SetItemIndex(ControlId::cbEncoding, c.index);
    codePages.has20127 = c.has20127;
    // Every save needs a queued dialog reply. The same path is reused, so each case overwrites the
    // last file.
    dialogs.saveReplies.push_back(u"C:\\logs\\board.txt");
    form.Execute(ActionId::aSave);
    EXPECT_EQ(files.files[u"C:\\logs\\board.txt"], c.bytes);
  }
  EXPECT_EQ(form.Syn().Text(), u"abc\r\nКод\r\ngh") << "saving changes nothing";
}

// What the board sent, through the receive loop, to the saved bytes.
TEST_F(TLorvaneTest, SavedSeparatorsFollowWhatTheBoardSent) {
  // The text column shows the byte as the ANSI code page decodes it, and saving encodes it back.
  const std::uint32_t ansi = codePages.AnsiCodePage();
  // The expected byte after decoding and encoding it again with the ANSI page, which may differ
  // from the byte received.
  const std::string ansiE = codePages.Encode(ansi, codePages.Decode(ansi, "\xE9"));
  const struct {
    const char* name;
    int encoding;
    std::vector<std::string> chunks;
    std::string bytes;
  } cases[] = {
      {"a last line break still pending leaves an empty last line",
       kEncodingUtf8,
       {"abc\r\n", "def\r\n"},
       "\xEF\xBB\xBF"
       "abc\r\ndef\r\n"},
      {"LF alone: everything pending",
       kEncodingUtf8,
       {"one\ntwo\n", "three"},
       "\xEF\xBB\xBF"
       "one\ntwo\nthree"},
      {"CR alone", kEncodingAscii, {"one\rtwo"}, "one\rtwo"},
      {"U+2028 in a line",
       kEncodingUtf8,
       {"a\xE2\x80\xA8"
        "b\r\nc"},
       "\xEF\xBB\xBF"
       "a\xE2\x80\xA8"
       "b\xE2\x80\xA8"
       "c"},
      {"hex rows in the ANSI code page",
       kEncodingHex,
       {"0123456789:;<=>\xE9", "A"},
       "00000000   30 31 32 33 34 35 36 37  38 39 3A 3B 3C 3D 3E E9  0123456789:;<=>" + ansiE +
           "\r\n00000010   41 "},
  };
  // Each Connect clears the view, so cases do not mix. The encoding is chosen after connecting and
  // before any bytes arrive.
  for (const auto& c : cases) {
    Connect();
    SelectEncoding(c.encoding);
    for (const std::string& chunk : c.chunks) Receive(chunk);
    dialogs.saveReplies.push_back(u"C:\\log.txt");
    form.Execute(ActionId::aSave);
    EXPECT_EQ(files.files[u"C:\\log.txt"], c.bytes) << c.name;
  }
}

// With no reply queued, the dialog is cancelled. The proposed names show that a cancel keeps the
// last confirmed name: "" twice, then a.txt twice, then b.txt. Only confirmed names create and
// commit a file.
TEST_F(TLorvaneTest, SaveDialogProposesTheNameConfirmedLastTimeAndCancelTouchesNothing) {
  files.calls.clear();  // the settings file read at creation
  form.Execute(ActionId::aSave);
  EXPECT_TRUE(files.calls.empty()) << "a cancelled dialog creates no file";
  dialogs.saveReplies = {u"C:\\a.txt", std::nullopt, u"C:\\b.txt"};
  form.Execute(ActionId::aSave);
  form.Execute(ActionId::aSave);
  form.Execute(ActionId::aSave);
  form.Execute(ActionId::aSave);
  EXPECT_EQ(dialogs.saveInitialNames, (Lines{u"", u"", u"C:\\a.txt", u"C:\\a.txt", u"C:\\b.txt"}));
  EXPECT_EQ(files.calls, (std::vector<std::string>{"Create C:\\a.txt", "Commit C:\\a.txt", "Create C:\\b.txt",
                                                   "Commit C:\\b.txt"}));
}

// The encoding is read before the dialog opens, so the file is written in 866, not UTF-8, and has
// no byte-order mark. The text is read after the dialog, so the byte received while it was open is
// saved too.
TEST_F(TLorvaneTest, SaveTakesTheCodePageBeforeTheDialogAndTheTextAfterIt) {
  Connect();
  Receive("one\r\n");
  SelectEncoding(kEncodingOem866);
  dialogs.whileSaveDialogOpen = [&] {
    // Ticks go on while the dialog is open; the encoding list is the window's, out of reach.
    Receive("Ж");
    view.SetItemIndex(ControlId::cbEncoding, kEncodingUtf8);
  };
  dialogs.saveReplies.push_back(u"C:\\log.txt");
  form.Execute(ActionId::aSave);
  EXPECT_EQ(files.files[u"C:\\log.txt"], "one\r\n" + codePages.Encode(kCodePageOem866, form.Syn().Line(1)));
  EXPECT_EQ(files.files[u"C:\\log.txt"].substr(0, 3), "one") << "no byte-order mark: 866 was chosen first";
}

// The create error combines the path and the file layer's text, and no file appears. The name is
// still remembered for the next dialog.
TEST_F(TLorvaneTest, SaveErrorsCarryTheFileLayersMessages) {
  Connect();
  Receive(std::string(50000, 'x'));
  files.createFailures[u"C:\\ro.txt"] = u"Access is denied.";
  dialogs.saveReplies = {u"C:\\ro.txt", u"C:\\full.txt"};
  EXPECT_EQ(MessageOf([&] { form.Execute(ActionId::aSave); }),
            "Cannot create file \"C:\\ro.txt\". Access is denied.");
  EXPECT_EQ(files.files.count(u"C:\\ro.txt"), 0u) << "nothing is written";
  EXPECT_EQ(dialogs.saveInitialNames.size(), 1u);

  // The disk takes only 30000 bytes, so the write fails partway. The file keeps the 3-byte mark
  // and the first 29997 characters.
  files.diskSpace = 30000;
  EXPECT_EQ(MessageOf([&] { form.Execute(ActionId::aSave); }), "Stream write error");
  EXPECT_EQ(dialogs.saveInitialNames.back(), u"C:\\ro.txt")
      << "the confirmed name is kept though creating failed";
  EXPECT_TRUE(files.files[u"C:\\full.txt"] == "\xEF\xBB\xBF" + std::string(30000 - 3, 'x'))
      << "the file holds what was written before the failure";
}

// With no reply queued, the dialog is cancelled. A confirmed font replaces all eight fields
// compared below, and the next dialog starts from it.
TEST_F(TLorvaneTest, FontDialogShowsTheViewsFontAndOnlyAConfirmChangesIt) {
  const FontInfo initial = form.Syn().Font();
  form.Execute(ActionId::aFont);
  ASSERT_EQ(dialogs.fontsShown.size(), 1u);
  EXPECT_EQ(dialogs.fontsShown[0].name, u"Courier New");
  EXPECT_EQ(dialogs.fontsShown[0].size, 10);
  EXPECT_EQ(dialogs.fontsShown[0].color, kClWindowText);
  EXPECT_EQ(form.Syn().Font().name, initial.name) << "cancel changes nothing";

  FontInfo chosen;
  chosen.name = u"Consolas";
  chosen.size = 14;
  chosen.color = 0x000000FF;
  chosen.bold = chosen.italic = chosen.underline = chosen.strikeOut = true;
  chosen.charset = 204;
  dialogs.fontReplies.push_back(chosen);
  form.Execute(ActionId::aFont);
  const FontInfo& now = form.Syn().Font();
  EXPECT_EQ(std::tie(now.name, now.size, now.color, now.bold, now.italic, now.underline, now.strikeOut,
                     now.charset),
            std::tie(chosen.name, chosen.size, chosen.color, chosen.bold, chosen.italic, chosen.underline,
                     chosen.strikeOut, chosen.charset));
  form.Execute(ActionId::aFont);
  EXPECT_EQ(dialogs.fontsShown.back().name, u"Consolas")
      << "the dialog starts from the view's font each time";
}

// The refill sorts the names and selects the current port wherever it lands. When the port is not
// listed, nothing is selected and the port object keeps its name.
TEST_F(TLorvaneTest, PortListDropDownRefillsAndSelectsOnlyTheCurrentPort) {
  // The current port is still listed: it stays selected wherever the sorting puts it.
  ports.SetNames({u"COM9", u"COM7", u"COM2"});
  form.ControlDropDown(ControlId::cbPort);
  EXPECT_EQ(view.Items(ControlId::cbPort), (Lines{u"COM2", u"COM7", u"COM9"}));
  EXPECT_EQ(view.ItemIndex(ControlId::cbPort), 1);

  // The current port is gone: no selection, and the port object keeps its name.
  ports.SetNames({u"COM2"});
  form.ControlDropDown(ControlId::cbPort);
  EXPECT_EQ(view.Items(ControlId::cbPort), (Lines{u"COM2"}));
  EXPECT_EQ(view.ItemIndex(ControlId::cbPort), -1);
  EXPECT_EQ(form.Com()->Port(), u"COM7");
}

// Only a key press of Enter in the send box is eaten. Releases, other controls, no control and
// other keys pass through, and nothing is written while disconnected.
TEST_F(TLorvaneTest, EnterInTheSendBoxIsEatenAndOtherKeysPass) {
  const struct {
    KeyEvent key;
    bool eaten;
  } cases[] = {
      {{KeyEvent::Kind::Down, kVirtualKeyReturn, ControlId::eData}, true},
      {{KeyEvent::Kind::Up, kVirtualKeyReturn, ControlId::eData}, false},
      {{KeyEvent::Kind::Down, kVirtualKeyReturn, ControlId::cbSpeed}, false},
      {{KeyEvent::Kind::Down, kVirtualKeyReturn, std::nullopt}, false},
      {{KeyEvent::Kind::Down, 'A', ControlId::eData}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key.virtualKey);
    EXPECT_EQ(form.KeyFilter(c.key), c.eaten);
  }
  EXPECT_TRUE(comm.written.empty());
}

// In keyboard mode while connected, every key event is eaten. Only releases write, one byte
// holding the low 8 bits of the virtual key, so 0x1A5 writes A5.
TEST_F(TLorvaneTest, KeyboardModeSendsEachReleasedKeyOnceWhileConnected) {
  form.Execute(ActionId::aGame);
  // Disconnected, the keyboard works as usual.
  EXPECT_FALSE(form.KeyFilter({KeyEvent::Kind::Up, 'A', ControlId::eData}));

  Connect();
  const struct {
    KeyEvent key;
    std::string written;
  } cases[] = {
      {{KeyEvent::Kind::Down, 'A', ControlId::eData}, ""},
      {{KeyEvent::Kind::Up, 'A', ControlId::eData}, "A"},
      {{KeyEvent::Kind::Up, 0x25, std::nullopt}, "\x25"},  // the Left arrow
      {{KeyEvent::Kind::Down, kVirtualKeyReturn, ControlId::eData}, ""},
      {{KeyEvent::Kind::Up, 0x1A5, ControlId::cbPort}, "\xA5"},  // the lowest 8 bits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key.virtualKey);
    comm.written.clear();
    EXPECT_TRUE(form.KeyFilter(c.key));
    EXPECT_EQ(comm.written, c.written);
  }

  form.Execute(ActionId::aGame);
  EXPECT_FALSE(form.KeyFilter({KeyEvent::Kind::Up, 'A', std::nullopt}));
}

// Only a second parameter of 100 counts. It disconnects even with the hook action unchecked, adds
// the note as the last line, and adds none once the port is closed.
TEST_F(TLorvaneTest, UploadHookMessageDisconnectsOnceWithItsNote) {
  const std::u16string note = u"Разъединились по событию нажатия кнопки «Загрузить» в Arduino IDE.";
  Connect();
  form.HookUploadMessage(0, 101);
  form.HookUploadMessage(513, 0);
  EXPECT_TRUE(form.Com()->Connected()) << "only the marker 100 counts";

  // Whatever the first parameter and whether or not this window's hook is on.
  form.Execute(ActionId::aHookUpload);
  form.HookUploadMessage(7, 100);
  ExpectDisconnectedState();
  EXPECT_FALSE(form.Com()->Connected());
  ASSERT_GE(form.Syn().LineCount(), 1);
  EXPECT_EQ(form.Syn().Line(form.Syn().LineCount() - 1), note);

  const int lines = form.Syn().LineCount();
  form.HookUploadMessage(513, 100);
  EXPECT_EQ(form.Syn().LineCount(), lines) << "a closed port adds no second note";
}

// The send button follows only whether the box has text, connected or not.
TEST_F(TLorvaneTest, SendButtonFollowsTheBoxTextWhateverTheConnection) {
  EXPECT_FALSE(view.Enabled(ControlId::bSend));
  for (bool connected : {false, true}) {
    if (connected) Connect();
    view.SetText(ControlId::eData, u"x");
    form.ControlChanged(ControlId::eData);
    EXPECT_TRUE(view.Enabled(ControlId::bSend));
    view.SetText(ControlId::eData, u"");
    form.ControlChanged(ControlId::eData);
    EXPECT_FALSE(view.Enabled(ControlId::bSend));
  }
}

// The 12 UTF-8 bytes of the text plus the two-byte line ending for item 3 go out in one 14-byte
// write.
TEST_F(TLorvaneTest, SendWritesTheTextAndLineEndingInOneWrite) {
  view.SetText(ControlId::eData, u"Привет");
  view.SetItemIndex(ControlId::cbPostfix, 3);
  // Disconnected: neither the button nor Enter sends, and nothing is shown.
  form.ControlClicked(ControlId::bSend);
  EXPECT_TRUE(form.KeyFilter({KeyEvent::Kind::Down, kVirtualKeyReturn, ControlId::eData}));
  EXPECT_EQ(CallCount("WriteFile 14"), 0);
  EXPECT_EQ(form.Syn().LineCount(), 0);

  Connect();
  const int lines = form.Syn().LineCount();
  form.ControlClicked(ControlId::bSend);
  EXPECT_EQ(CallCount("WriteFile 14"), 1);
  EXPECT_EQ(comm.written, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n\r");
  EXPECT_EQ(view.Text(ControlId::eData), u"Привет") << "the box keeps its text";
  EXPECT_EQ(form.Syn().LineCount(), lines) << "nothing is echoed";

  comm.written.clear();
  SelectEncoding(kEncodingHex);
  // In hex, space-separated tokens become bytes: 41 and 42 give "AB" and FFFFFFFF gives FF. The
  // double space and the token 100000000 add nothing, and line ending 0 adds nothing either.
  view.SetText(ControlId::eData, u"41  42 FFFFFFFF 100000000");
  view.SetItemIndex(ControlId::cbPostfix, 0);
  EXPECT_TRUE(form.KeyFilter({KeyEvent::Kind::Down, kVirtualKeyReturn, ControlId::eData}));
  EXPECT_EQ(comm.written, "AB\xFF");

  // An empty box sends nothing, not even the line ending.
  comm.written.clear();
  view.SetText(ControlId::eData, u"");
  view.SetItemIndex(ControlId::cbPostfix, 1);
  form.ControlClicked(ControlId::bSend);
  EXPECT_EQ(comm.written, "");
}

// Each handler lets a failed write escape as an error, and the port stays open.
TEST_F(TLorvaneTest, EveryFailedWriteLeavesItsHandlerAsAnError) {
  Connect();
  comm.Fail("WriteFile", 21);
  view.SetText(ControlId::eData, u"A");
  EXPECT_THROW(form.ControlClicked(ControlId::bSend), Error);
  form.Execute(ActionId::aGame);
  // Each release is its own error, so each shows its own box.
  EXPECT_THROW(form.KeyFilter({KeyEvent::Kind::Up, 'A', std::nullopt}), Error);
  EXPECT_THROW(form.KeyFilter({KeyEvent::Kind::Up, 'B', std::nullopt}), Error);
  EXPECT_TRUE(form.KeyFilter({KeyEvent::Kind::Down, 'C', std::nullopt})) << "a press writes nothing";
  EXPECT_TRUE(form.Com()->Connected());
}

TEST_F(TLorvaneTest, AutoConnectRetriesEverySecondUntilThePortOpens) {
  RecordingView autoView;
  // Uses a view of its own, because the fixture's form is already created. Auto-connect must be
  // set before FormCreate.
  TLorvane autoForm{autoView, dialogs, comm, ports, codePages, files, hook};
  autoForm.SetAutoConnect(true);
  autoForm.FormCreate();
  ASSERT_TRUE(autoView.TimerRunning(TimerId::ConnectTimer));
  EXPECT_EQ(autoView.runningTimers[TimerId::ConnectTimer], 1000u);
  EXPECT_FALSE(autoView.TimerRunning(TimerId::ReadTimer));

  // Each failed attempt is an error of its own, and the timer goes on.
  comm.Fail("CreateFile", kErrorFileNotFound);
  for (int attempt = 0; attempt < 3; ++attempt) {
    EXPECT_THROW(autoForm.TimerTick(TimerId::ConnectTimer), Error);
    EXPECT_TRUE(autoView.TimerRunning(TimerId::ConnectTimer));
  }
  comm.Succeed("CreateFile");
  autoForm.TimerTick(TimerId::ConnectTimer);
  EXPECT_FALSE(autoView.TimerRunning(TimerId::ConnectTimer));
  EXPECT_TRUE(autoForm.Com()->Connected());
  EXPECT_TRUE(autoView.TimerRunning(TimerId::ReadTimer));
}

TEST_F(TLorvaneTest, WithoutAutoConnectNoTimerStarts) {
  EXPECT_FALSE(form.AutoConnect());
  EXPECT_FALSE(view.TimerRunning(TimerId::ConnectTimer));
}

// The reset stops at the step that fails; the window keeps showing the connection throughout.
TEST_F(TLorvaneTest, ResetStopsAtTheFailingStep) {
  // After a failed open at 1200 baud, the object keeps 1200 baud and the forced RTS on. A failure
  // during the wait happens after the first reopening, so the second opening's settings (9600, RTS
  // off) are kept.
  const struct {
    const char* name;
    const char* call;  // fails from the first reopening, or only from the wait on
    bool duringWait;
    bool open;  // whether the device is left open
    std::uint32_t baud;
    bool rts;
    std::size_t waits;
  } cases[] = {
      {"the device cannot be opened at 1200 baud", "CreateFile", false, false, 1200, true, 0},
      {"the 1200 baud opening cannot configure the device", "SetCommState", false, true, 1200, true, 0},
      {"the device cannot be opened again", "CreateFile", true, false, 9600, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingView resetView;
    FakeCommApi resetComm;
    // A fresh form and comm API for each case, so failures set for one case do not carry into the
    // next.
    TLorvane resetForm{resetView, dialogs, resetComm, ports, codePages, files, hook};
    resetForm.FormCreate();
    resetForm.Com()->SetRTS(false);
    resetForm.Execute(ActionId::aConnect);
    ASSERT_TRUE(resetForm.Com()->Connected());
    if (c.duringWait)
      resetView.duringWait = [&] { resetComm.Fail(c.call, kErrorFileNotFound); };
    else
      resetComm.Fail(c.call, kErrorFileNotFound);

    EXPECT_THROW(resetForm.Execute(ActionId::aReset), Error);
    EXPECT_EQ(resetForm.Com()->Connected(), c.open);
    EXPECT_EQ(resetForm.Com()->BaudRate(), c.baud);
    EXPECT_EQ(resetForm.Com()->RTS(), c.rts);
    EXPECT_EQ(resetView.waits.size(), c.waits);
    EXPECT_TRUE(resetView.TimerRunning(TimerId::ReadTimer));
    EXPECT_TRUE(resetView.Visible(ControlId::DisconnectButton));
    EXPECT_TRUE(resetForm.Action(ActionId::aReset).enabled);
  }
}

// Once the port is gone, the next choice of a speed or a line combination is what the port
// object opens with again.
TEST_F(TLorvaneTest, AfterAFailedResetTheListsSetThePortAgain) {
  Connect();
  comm.Fail("CreateFile", kErrorFileNotFound);
  // The failed reset leaves the port object at 1200 baud with RTS on. Reporting the lists as
  // changed reapplies their selections: 9600 baud, and item 0 with both lines on.
  EXPECT_THROW(form.Execute(ActionId::aReset), Error);
  form.ControlChanged(ControlId::cbSpeed);
  form.ControlChanged(ControlId::cbDTR);
  EXPECT_EQ(form.Com()->BaudRate(), 9600u);
  EXPECT_TRUE(form.Com()->RTS());
}

}  // namespace
}  // namespace lorvane
