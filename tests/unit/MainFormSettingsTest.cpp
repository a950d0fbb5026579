// The main window's settings file: what a start restores from it and what an exit writes to it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CodePages.h"
#include "FakeCommApi.h"
#include "FakeFiles.h"
#include "FakeLibraryLoader.h"
#include "HookBinding.h"
#include "IniFile.h"
#include "ListPortSource.h"
#include "RecordingDialogs.h"
#include "RecordingView.h"
#include "TLorvane.h"
#include "Utf.h"

namespace lorvane {
namespace {

// The settings file the form reads at a start and writes at an exit; FakeFiles keeps its contents
// under this path.
const std::u16string kIni = u"C:\\Tools\\Lorvane.ini";

// The file a run with the initial window writes, the port list settling on COM7.
const std::string kDefaultFile =
    "\xEF\xBB\xBF"
    "[MainForm]\r\nLeft=100\r\nTop=80\r\nWidth=704\r\nHeight=500\r\nMaximized=0\r\n\r\n"
    "[Font]\r\nName=Courier New\r\nSize=10\r\nColor=clWindowText\r\n\r\n"
    "[Settings]\r\nAutoScroll=1\r\nAutoConnect=0\r\nDTR=0\r\nPostfix=0\r\nSpeed=4\r\nHookUpload=1\r\n"
    "Encoding=1\r\nGameMode=0\r\nPort=COM7\r\n\r\n"
    "[Visible]\r\nToolBar=0\r\nTopPanel=1\r\nAutoScroll=0\r\nEncoding=0\r\nDTR=0\r\nPostfix=0\r\nPort=1\r\n"
    "Speed=1\r\nBottomPanel=1\r\n\r\n";

// Public: the cases of a table check the window through it.
class MainFormSettingsTest : public ::testing::Test {
 public:
  // Registry order is COM7 then COM3. The cases below show the form listing COM3 at index 0 and
  // COM7 at index 1, and settling on COM7 when no saved port is listed.
  MainFormSettingsTest() { ports.SetNames({u"COM7", u"COM3"}); }

  // A new run of the program: a fresh window over the same files.
  void Start(std::optional<std::string> file = std::nullopt, bool autoConnect = false) {
    // Without a file argument, whatever the last exit stored stays, which is how a second start
    // sees what the first left.
    if (file) files.files[kIni] = *file;
    // View and dialogs are new for each run, so Errors reports only this run's messages. The port
    // API, ports, code pages, files and hook carry over from run to run.
    view = std::make_unique<RecordingView>();
    dialogs = std::make_unique<RecordingDialogs>();
    form = std::make_unique<TLorvane>(*view, *dialogs, comm, ports, *codePages, files, hook);
    // Set before FormCreate, so a file that holds an AutoConnect value overrides it.
    form->SetAutoConnect(autoConnect);
    form->FormCreate();
  }
  // The settings are written here, not at any earlier point.
  void Exit() { form->FormDestroy(); }
  // Gives a marker text when nothing has been stored, so a comparison fails visibly rather than
  // throwing.
  std::string Written() const { return files.files.count(kIni) ? files.files.at(kIni) : "(no file)"; }
  std::string WrittenValue(std::u16string_view section, std::u16string_view key) const {
    // Parses the stored file with the same IniFile reader, so key order and spacing do not matter
    // here.
    const std::optional<std::u16string> value = IniFile(Written()).Value(section, key);
    return value ? Utf16ToUtf8(*value) : "(none)";
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const std::u16string& e : dialogs->errors) errors.push_back(Utf16ToUtf8(e));
    return errors;
  }

  FakeCommApi comm;
  ListPortSource ports;
  std::unique_ptr<CodePages> codePages = CreateSystemCodePages();
  FakeFiles files;
  FakeLibraryLoader libraries;
  // Declared after libraries because members are built in declaration order and the hook binds to
  // libraries.
  HookBinding hook{libraries};
  std::unique_ptr<RecordingView> view;
  std::unique_ptr<RecordingDialogs> dialogs;
  std::unique_ptr<TLorvane> form;
};

TEST_F(MainFormSettingsTest, WithoutAFileTheWindowKeepsItsInitialStateAndExitWritesEveryKeyInOrder) {
  Start();
  // The only file call a start makes is the read.
  EXPECT_EQ(files.calls, std::vector<std::string>{"ReadAll C:\\Tools\\Lorvane.ini"})
      << "reading never writes";
  EXPECT_EQ(dialogs->bounds, (WindowBounds{100, 80, 704, 500}));
  EXPECT_FALSE(dialogs->maximized);
  EXPECT_EQ(view->ItemIndex(ControlId::cbSpeed), 4);
  EXPECT_TRUE(dialogs->errors.empty());
  Exit();
  // Every key of every section is written, in a fixed order, after a UTF-8 byte-order mark.
  EXPECT_EQ(Written(), kDefaultFile);
  EXPECT_EQ(files.calls.back(), "Commit C:\\Tools\\Lorvane.ini");
  // The new file replaces the old one once and is then committed.
  EXPECT_EQ(std::count(files.calls.begin(), files.calls.end(), "Replace C:\\Tools\\Lorvane.ini"), 1);
}

TEST_F(MainFormSettingsTest, ASecondRunRestoresWhatTheFirstLeft) {
  Start();
  view->SetVisible(ControlId::ToolBar, true);
  view->SetVisible(ControlId::cbEncoding, true);
  view->SetVisible(ControlId::cbPort, false);
  view->SetVisible(ControlId::BottomPanel, false);
  view->SetChecked(ControlId::cbAutoScroll, false);
  // Encoding, postfix and the visibility and auto-scroll changes get no ControlChanged, yet they
  // are restored below, so the exit reads them from the controls.
  view->SetItemIndex(ControlId::cbEncoding, kEncodingOem866);
  view->SetItemIndex(ControlId::cbPostfix, 3);
  view->SetItemIndex(ControlId::cbDTR, 2);
  // DTR, speed and port are passed to ControlChanged so that they reach the port object as well.
  form->ControlChanged(ControlId::cbDTR);
  view->SetItemIndex(ControlId::cbSpeed, 9);
  form->ControlChanged(ControlId::cbSpeed);
  view->SetItemIndex(ControlId::cbPort, 0);
  form->ControlChanged(ControlId::cbPort);
  form->Execute(ActionId::aGame);
  form->Execute(ActionId::aHookUpload);
  form->Syn().SetFont(FontInfo{u"Lucida Console", 14, 0x00123456});
  dialogs->bounds = {20, 30, 900, 600};
  dialogs->maximized = true;
  Exit();

  Start();
  EXPECT_EQ(dialogs->bounds, (WindowBounds{20, 30, 900, 600}));
  EXPECT_TRUE(dialogs->maximized);
  EXPECT_EQ(form->Syn().Font().name, u"Lucida Console");
  EXPECT_EQ(form->Syn().Font().size, 14);
  EXPECT_EQ(form->Syn().Font().color, 0x00123456u);
  EXPECT_TRUE(view->Visible(ControlId::ToolBar));
  EXPECT_TRUE(view->Visible(ControlId::cbEncoding));
  EXPECT_FALSE(view->Visible(ControlId::cbPort));
  EXPECT_FALSE(view->Visible(ControlId::BottomPanel));
  EXPECT_TRUE(view->Visible(ControlId::TopPanel));
  EXPECT_FALSE(view->Checked(ControlId::cbAutoScroll));
  EXPECT_EQ(view->ItemIndex(ControlId::cbEncoding), kEncodingOem866);
  EXPECT_EQ(view->ItemIndex(ControlId::cbPostfix), 3);
  EXPECT_EQ(view->ItemIndex(ControlId::cbDTR), 2);
  // Index 2 of the line list means DTR off and RTS on.
  EXPECT_FALSE(form->Com()->DTR());
  EXPECT_TRUE(form->Com()->RTS());
  EXPECT_EQ(view->ItemIndex(ControlId::cbSpeed), 9);
  // Speed index 9 is 115200 baud; the cases below also show 7 as 57600 and 4 as 9600.
  EXPECT_EQ(form->Com()->BaudRate(), 115200u);
  // Port index 0 is COM3 in the form's list.
  EXPECT_EQ(form->Com()->Port(), u"COM3");
  EXPECT_EQ(view->ItemIndex(ControlId::cbPort), 0);
  EXPECT_TRUE(form->Action(ActionId::aGame).checked);
  EXPECT_FALSE(form->Action(ActionId::aHookUpload).checked);
  // A colour without a name is written as $ and eight hex digits; a named colour such as clRed is
  // written by its name.
  EXPECT_EQ(WrittenValue(u"Font", u"Color"), "$00123456");
}

struct KeyCase {
  const char* label;
  std::string settings;  // lines of the [Settings] section
  std::function<void(MainFormSettingsTest&)> check;
  const char* key;  // in [Settings], as written back at exit
  // Value of that key expected in the file written at exit.
  const char* written;
};

TEST_F(MainFormSettingsTest, EachSettingIsAppliedAndWrittenBack) {
  const auto speed = [](int index, std::uint32_t baud) {
    return [=](MainFormSettingsTest& t) {
      EXPECT_EQ(t.view->ItemIndex(ControlId::cbSpeed), index);
      EXPECT_EQ(t.form->Com()->BaudRate(), baud);
    };
  };
  const auto lines = [](bool dtr, bool rts, int index) {
    return [=](MainFormSettingsTest& t) {
      EXPECT_EQ(t.view->ItemIndex(ControlId::cbDTR), index);
      EXPECT_EQ(t.form->Com()->DTR(), dtr);
      EXPECT_EQ(t.form->Com()->RTS(), rts);
    };
  };
  // Speed values accept hex with 0x or $; text that is not a number, or is empty, keeps the
  // default 4, while a number outside the list leaves index -1 at 9600 baud and writes back -1.
  const KeyCase cases[] = {
      {"speed 7", "Speed=7", speed(7, 57600), "Speed", "7"},
      {"speed 0x9", "Speed=0x9", speed(9, 115200), "Speed", "9"},
      {"speed $9", "Speed=$9", speed(9, 115200), "Speed", "9"},
      {"speed 9x", "Speed=9x", speed(4, 9600), "Speed", "4"},
      {"speed empty", "Speed=", speed(4, 9600), "Speed", "4"},
      {"speed past the list", "Speed=20", speed(-1, 9600), "Speed", "-1"},
      {"speed negative", "Speed=-3", speed(-1, 9600), "Speed", "-1"},
      {"lines 3: both off", "DTR=3", lines(false, false, 3), "DTR", "3"},
      {"lines 1: DTR on, RTS off", "DTR=1", lines(true, false, 1), "DTR", "1"},
      {"lines past the list change nothing", "DTR=4", lines(true, true, -1), "DTR", "-1"},
      {"postfix", "Postfix=2",
       [](MainFormSettingsTest& t) { EXPECT_EQ(t.view->ItemIndex(ControlId::cbPostfix), 2); }, "Postfix",
       "2"},
      {"encoding hex sets the ruler", "Encoding=4",
       [](MainFormSettingsTest& t) {
         EXPECT_EQ(t.view->ItemIndex(ControlId::cbEncoding), kEncodingHex);
         // Encoding 4 is the hex dump, which sets the view's right edge to 9.
         EXPECT_EQ(t.form->Syn().RightEdge(), 9);
       },
       "Encoding", "4"},
      {"auto-connect starts its timer", "AutoConnect=1",
       [](MainFormSettingsTest& t) {
         EXPECT_TRUE(t.form->AutoConnect());
         // Auto-connect runs the connect timer at a 1000 ms interval.
         EXPECT_EQ(t.view->runningTimers.at(TimerId::ConnectTimer), 1000u);
       },
       "AutoConnect", "1"},
      {"auto-connect yes is the default", "AutoConnect=yes",
       [](MainFormSettingsTest& t) { EXPECT_FALSE(t.view->TimerRunning(TimerId::ConnectTimer)); },
       "AutoConnect", "0"},
      {"hook upload off", "HookUpload=0",
       [](MainFormSettingsTest& t) { EXPECT_FALSE(t.form->Action(ActionId::aHookUpload).checked); },
       "HookUpload", "0"},
      {"keyboard mode on", "GameMode=1",
       [](MainFormSettingsTest& t) { EXPECT_TRUE(t.form->Action(ActionId::aGame).checked); }, "GameMode",
       "1"},
      {"auto-scroll off", "AutoScroll=0",
       [](MainFormSettingsTest& t) { EXPECT_FALSE(t.view->Checked(ControlId::cbAutoScroll)); }, "AutoScroll",
       "0"},
      {"a listed port is selected", "Port=COM3",
       [](MainFormSettingsTest& t) {
         EXPECT_EQ(t.view->ItemIndex(ControlId::cbPort), 0);
         EXPECT_EQ(t.form->Com()->Port(), u"COM3");
       },
       "Port", "COM3"},
      {"a missing port gives way to the last listed", "Port=COM9",
       [](MainFormSettingsTest& t) {
         EXPECT_EQ(t.view->ItemIndex(ControlId::cbPort), 1);
         // COM9 is not listed, so the last listed port, COM7 at index 1, is taken and written
         // back.
         EXPECT_EQ(t.form->Com()->Port(), u"COM7");
       },
       "Port", "COM7"},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts with only its own file, not the one the previous case's exit wrote.
    files.files.clear();
    Start("[Settings]\r\n" + c.settings + "\r\n");
    c.check(*this);
    Exit();
    EXPECT_EQ(WrittenValue(u"Settings", Utf8ToUtf16(c.key)), c.written);
    EXPECT_TRUE(dialogs->errors.empty());
  }
}

TEST_F(MainFormSettingsTest, AutoConnectKeepsItsValueWhenTheFileHasNone) {
  Start(std::nullopt, true);
  EXPECT_TRUE(view->TimerRunning(TimerId::ConnectTimer));
  Exit();
  EXPECT_EQ(WrittenValue(u"Settings", u"AutoConnect"), "1");
  // The file argument replaces the stored value, so 0 here beats the preset true.
  Start("[Settings]\r\nAutoConnect=0\r\n", true);
  EXPECT_FALSE(view->TimerRunning(TimerId::ConnectTimer)) << "the file decides";
}

TEST_F(MainFormSettingsTest, EachVisibilityKeyShowsOrHidesItsOwnControlOnly) {
  struct Case {
    const char* key;
    ControlId control;
    bool initially;
  };
  const Case cases[] = {
      {"ToolBar", ControlId::ToolBar, false},
      {"TopPanel", ControlId::TopPanel, true},
      {"AutoScroll", ControlId::cbAutoScroll, false},
      {"Encoding", ControlId::cbEncoding, false},
      {"DTR", ControlId::cbDTR, false},
      {"Postfix", ControlId::cbPostfix, false},
      {"Port", ControlId::cbPort, true},
      {"Speed", ControlId::cbSpeed, true},
      {"BottomPanel", ControlId::BottomPanel, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    files.files.clear();
    // The same key in [Settings] means something else and must not count here.
    Start(std::string("[Settings]\r\n") + c.key + "=" + (c.initially ? "1" : "0") + "\r\n[Visible]\r\n" +
          c.key + "=" + (c.initially ? "0" : "1") + "\r\n");
    for (const Case& other : cases)
      EXPECT_EQ(view->Visible(other.control), other.initially != (&other == &c)) << other.key;
    Exit();
    EXPECT_EQ(WrittenValue(u"Visible", Utf8ToUtf16(c.key)), c.initially ? "0" : "1");
  }
}

TEST_F(MainFormSettingsTest, WindowPlacement) {
  struct Case {
    const char* file;
    WindowBounds bounds;
    bool maximized;
  };
  // Missing keys keep the initial 100, 80, 704, 500. Any nonzero number maximizes, text does not,
  // and $10 reads as 16. Lines ended by LF alone are read too.
  const Case cases[] = {
      {"[MainForm]\nLeft=5\nTop=6\nWidth=800\nHeight=400\n", {5, 6, 800, 400}, false},
      {"[MainForm]\nWidth=801\n", {100, 80, 801, 500}, false},
      {"[MainForm]\nMaximized=1\n", {100, 80, 704, 500}, true},
      {"[MainForm]\nMaximized=2\n", {100, 80, 704, 500}, true},
      {"[MainForm]\nMaximized=yes\n", {100, 80, 704, 500}, false},
      {"[MainForm]\nLeft=-20\nTop=$10\n", {-20, 16, 704, 500}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    files.files.clear();
    Start(c.file);
    EXPECT_EQ(dialogs->bounds, c.bounds);
    EXPECT_EQ(dialogs->maximized, c.maximized);
  }
}

TEST_F(MainFormSettingsTest, FontEntries) {
  struct Case {
    const char* file;
    const char16_t* name;
    int size;
    ColorValue color;
    const char* writtenColor;
  };
  // $000000FF is written back by its name clRed, and names are matched in any case. An empty name
  // and a Size that is not a number keep the defaults. Of two [Font] sections only the first is
  // read, so Size=20 in the second is ignored.
  const Case cases[] = {
      {"[Font]\nColor=$000000FF\n", u"Courier New", 10, 0x000000FF, "clRed"},
      {"[Font]\nColor=clred\n", u"Courier New", 10, 0x000000FF, "clRed"},
      {"[Font]\nColor=$00123456\n", u"Courier New", 10, 0x00123456, "$00123456"},
      {"[Font]\nName=\nSize=12\n", u"Courier New", 12, kClWindowText, "clWindowText"},
      {"[Font]\nName=Consolas\nSize=big\n", u"Consolas", 10, kClWindowText, "clWindowText"},
      {"[Font]\nName=First\n[Font]\nName=Second\nSize=20\n", u"First", 10, kClWindowText, "clWindowText"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    files.files.clear();
    Start(c.file);
    EXPECT_EQ(form->Syn().Font().name, c.name);
    EXPECT_EQ(form->Syn().Font().size, c.size);
    EXPECT_EQ(form->Syn().Font().color, c.color);
    Exit();
    EXPECT_EQ(WrittenValue(u"Font", u"Color"), c.writtenColor);
    EXPECT_EQ(WrittenValue(u"Font", u"Name"), Utf16ToUtf8(c.name));
  }
}

TEST_F(MainFormSettingsTest, UnknownPartsStayInPlaceAndSkippedLinesGo) {
  // Lines before any section, and comment lines, are dropped. The section keeps its lowercase
  // spelling, speed loses its spaces and is written as Speed, and the unknown key and the loose
  // line stay in place with the missing keys added after them.
  Start(
      "; written by hand\r\nstray=1\r\n\r\n"
      "[settings]\r\n  speed = 7 \r\nMine=1\r\n; a note\r\nloose line\r\n\r\n"
      "[Extra]\r\nA = 1\r\n"
      "[Font]\r\nName=First\r\n"
      "[Font]\r\nName=Second\r\nSize=30\r\n");
  EXPECT_EQ(view->ItemIndex(ControlId::cbSpeed), 7);
  EXPECT_EQ(form->Syn().Font().name, u"First");
  Exit();
  EXPECT_EQ(Written(),
            "\xEF\xBB\xBF"
            "[settings]\r\nSpeed=7\r\nMine=1\r\nloose line\r\nAutoScroll=1\r\nAutoConnect=0\r\nDTR=0\r\n"
            "Postfix=0\r\nHookUpload=1\r\nEncoding=1\r\nGameMode=0\r\nPort=COM7\r\n\r\n"
            "[Extra]\r\nA=1\r\n\r\n"
            "[Font]\r\nName=First\r\nSize=10\r\nColor=clWindowText\r\n\r\n"
            "[Font]\r\nName=Second\r\nSize=30\r\n\r\n"
            "[MainForm]\r\nLeft=100\r\nTop=80\r\nWidth=704\r\nHeight=500\r\nMaximized=0\r\n\r\n"
            "[Visible]\r\nToolBar=0\r\nTopPanel=1\r\nAutoScroll=0\r\nEncoding=0\r\nDTR=0\r\nPostfix=0\r\n"
            "Port=1\r\nSpeed=1\r\nBottomPanel=1\r\n\r\n");
}

TEST_F(MainFormSettingsTest, AFileThatIsNotUtf8ReadsAsEmptyAndIsReplacedByOurKeys) {
  const std::string cases[] = {
      std::string("\xFF\xFE[\0S\0e\0t\0t\0i\0n\0g\0s\0]\0\r\0\n\0S\0p\0e\0e\0d\0=\0\x37\0", 38),
      "[Settings]\r\nSpeed=7\r\nPort=\xC0\r\n",
  };
  for (const std::string& file : cases) {
    files.files.clear();
    Start(file);
    EXPECT_EQ(view->ItemIndex(ControlId::cbSpeed), 4);
    EXPECT_TRUE(dialogs->errors.empty()) << "nothing is reported";
    Exit();
    // Both read as empty, and so the exit writes exactly the default file.
    EXPECT_EQ(Written(), kDefaultFile);
  }
}

TEST_F(MainFormSettingsTest, AnUnreadableColourIsShownAndEverythingElseStillComesUp) {
  Start(
      "[Font]\r\nName=Consolas\r\nColor=red\r\nSize=14\r\n"
      "[Settings]\r\nAutoConnect=1\r\nSpeed=7\r\nPort=COM3\r\n"
      "[Visible]\r\nToolBar=1\r\n");
  // One unreadable value is reported while every other key, the port list and the timer still come
  // up.
  EXPECT_EQ(Errors(), std::vector<std::string>{"'red' is not a valid integer value"});
  EXPECT_EQ(form->Syn().Font().color, kClWindowText);
  EXPECT_EQ(form->Syn().Font().name, u"Consolas");
  EXPECT_EQ(form->Syn().Font().size, 14);
  EXPECT_EQ(view->ItemIndex(ControlId::cbSpeed), 7);
  EXPECT_TRUE(view->Visible(ControlId::ToolBar));
  EXPECT_EQ(view->Items(ControlId::cbPort).size(), 2u) << "the port list is filled";
  EXPECT_EQ(view->ItemIndex(ControlId::cbPort), 0);
  EXPECT_TRUE(view->TimerRunning(TimerId::ConnectTimer));
  Exit();
  // The colour kept after the failed read is what gets written back.
  EXPECT_EQ(WrittenValue(u"Font", u"Color"), "clWindowText");

  // An empty value is no colour either.
  Start("[Font]\r\nColor=\r\n");
  // The new start has new dialogs, so only this run's single message is listed.
  EXPECT_EQ(Errors(), std::vector<std::string>{"'' is not a valid integer value"});
}

TEST_F(MainFormSettingsTest, AFileThatCannotBeOpenedGivesTheDefaultsAndIsNeverOverwritten) {
  files.openFailures[kIni] =
      u"The process cannot access the file because it is being used by another process";
  Start("[Settings]\r\nSpeed=7\r\n");
  // The message joins the path and the system's reason.
  EXPECT_EQ(Errors(),
            std::vector<std::string>{
                "Cannot open file \"C:\\Tools\\Lorvane.ini\". The process cannot access the file because "
                "it is being used by another process"});
  EXPECT_EQ(view->ItemIndex(ControlId::cbSpeed), 4);
  EXPECT_EQ(view->Items(ControlId::cbPort).size(), 2u);
  EXPECT_EQ(dialogs->bounds, (WindowBounds{100, 80, 704, 500}));
  view->SetItemIndex(ControlId::cbSpeed, 9);
  Exit();
  // The file is left as it was even though the speed was changed before the exit.
  EXPECT_EQ(Written(), "[Settings]\r\nSpeed=7\r\n");
  EXPECT_EQ(files.calls, std::vector<std::string>{"ReadAll C:\\Tools\\Lorvane.ini"});
  // The exit shows no second message.
  EXPECT_EQ(Errors().size(), 1u) << "the exit is silent";
}

TEST_F(MainFormSettingsTest, AnExitThatCannotStoreShowsWhyKeepsTheOldFileAndStillFinishes) {
  const std::string old = "[Settings]\r\nSpeed=7\r\n";
  struct Case {
    const char* label;
    std::function<void(FakeFiles&)> fail;
    std::string message;
  };
  const Case cases[] = {
      {"read-only folder", [](FakeFiles& f) { f.createFailures[kIni] = u"Access denied"; },
       "Cannot create file \"C:\\Tools\\Lorvane.ini\". Access denied"},
      {"disk full part-way", [](FakeFiles& f) { f.diskSpace = 40; }, "Stream write error"},
      {"the new file cannot take the name", [](FakeFiles& f) { f.commitFailures[kIni] = u"Access denied"; },
       "Cannot create file \"C:\\Tools\\Lorvane.ini\". Access denied"},
      {"the file became unreadable", [](FakeFiles& f) { f.openFailures[kIni] = u"Sharing violation"; },
       "Cannot open file \"C:\\Tools\\Lorvane.ini\". Sharing violation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh FakeFiles clears the failure set by the previous case.
    files = FakeFiles();
    Start(old);
    // Connects first so the test can check that the port is closed even when storing fails.
    form->Execute(ActionId::aConnect);
    ASSERT_TRUE(form->Com()->Connected());
    // The failure is set after the start, so the read at the start succeeds. The last case shows
    // that the exit opens the file again.
    c.fail(files);
    Exit();
    EXPECT_EQ(Errors(), std::vector<std::string>{c.message});
    // In each case the old contents survive: nothing partly written takes the file's place.
    EXPECT_EQ(files.files.at(kIni), old);
    EXPECT_FALSE(form->Com()) << "the port object is freed all the same";
    // The fake port is closed as well, not only released by the form.
    EXPECT_FALSE(comm.open);
  }
}

}  // namespace
}  // namespace lorvane
