// The main window's fixed contents as data.
#include "MainFormLayout.h"

#include <array>

namespace lorvane {

namespace {

// Fixed tables of actions, controls and web links describe the main window, and each lookup finds
// an entry by using its enum value as an array index. The menu bar, the tool bar and the bottom
// panel's list order are built from small entry builders over those ids. The menus and the tool
// bar are function-local statics, built on the first call. Every reference and span returned here
// points into static storage, so callers may keep it for the life of the program.
constexpr std::nullopt_t kNone = std::nullopt;

// Each entry must sit at the index equal to its ActionId's value, because GetActionInfo indexes by
// the raw id. The show/hide actions start checked exactly when the control they toggle starts
// visible in kControls: aTopPanel is true with TopPanel visible, and aToolBar is false with
// ToolBar hidden. Changing one default without the other leaves a menu tick that disagrees with
// the window.
const std::array<ActionInfo, kActionCount> kActions = {{
    {ActionId::aConnect, "aConnect", u"Соединить", u"Установит соединение.", true, false, IconRole::Connect,
     kNone},
    {ActionId::aDisconnect, "aDisconnect", u"Разъединить", u"Разорвать соединение.", true, false,
     IconRole::Disconnect, kNone},
    {ActionId::aReset, "aReset", u"Перезагрузить", u"Программно перезагрузить Arduino.", false, false,
     IconRole::Reset, kNone},
    {ActionId::aClear, "aClear", u"Очистить окно", u"Очистить окно.", true, false, IconRole::Clear, kNone},
    {ActionId::aSave, "aSave", u"Сохранить", u"Сохранить данные в файл.", true, false, IconRole::Save, kNone},
    {ActionId::aFont, "aFont", u"Шрифт", u"Изменить настройки шрифта.", true, false, IconRole::Font, kNone},
    {ActionId::aClose, "aClose", u"Выйти", u"Выйти из программы.", true, false, IconRole::Exit, kNone},
    {ActionId::aHookUpload, "aHookUpload", u"Совместимость с Arduino IDE",
     u"Отлавливать событие нажатия кнопки «Загрузить» в Arduino IDE.", true, true, IconRole::Ide, kNone},
    {ActionId::aGame, "aGame", u"Игровой режим", u"Игровой режим.", true, false, IconRole::Game, kNone},
    {ActionId::aToolBar, "aToolBar", u"Панель управления", u"Панель управления", true, false, IconRole::Show,
     ControlId::ToolBar},
    {ActionId::aTopPanel, "aTopPanel", u"Панель «Отправить»", u"Панель «Отправить»", true, true,
     IconRole::Show, ControlId::TopPanel},
    {ActionId::aAutoScroll, "aAutoScroll", u"Автопрокрутка", u"Автопрокрутка", true, false, IconRole::Show,
     ControlId::cbAutoScroll},
    {ActionId::aBottomPanel, "aBottomPanel", u"Нижняя панель", u"Нижняя панель", true, true, IconRole::Show,
     ControlId::BottomPanel},
    {ActionId::aPort, "aPort", u"Порт", u"Порт", true, true, IconRole::Show, ControlId::cbPort},
    {ActionId::aSpeed, "aSpeed", u"Скорость", u"Скорость", true, true, IconRole::Show, ControlId::cbSpeed},
    {ActionId::aEncoding, "aEncoding", u"Кодировка", u"Кодировка", true, false, IconRole::Show,
     ControlId::cbEncoding},
    {ActionId::aDTR, "aDTR", u"DTR и RTS", u"DTR и RTS", true, false, IconRole::Show, ControlId::cbDTR},
    {ActionId::aPostfix, "aPostfix", u"Постфикс", u"Постфикс", true, false, IconRole::Show,
     ControlId::cbPostfix},
}};

// The same rule applies here: an entry's position must equal its ControlId's value. itemIndex
// picks the default item from items, so cbSpeed's 4 selects "9600 бод" and cbEncoding's 1 selects
// "UTF8 (Default)". Lists with no fixed items use -1, and a width or height of 0 leaves the size
// to the layout.
const std::array<ControlInfo, kControlCount> kControls = {{
    {ControlId::ToolBar, "ToolBar", u"", u"", 0, kToolBarHeight, {}, -1, false, true, false},
    {ControlId::TopPanel, "TopPanel", u"", u"", 0, 33, {}, -1, true, true, false},
    {ControlId::eData, "eData", u"", u"", 0, 0, {}, -1, true, true, false},
    {ControlId::bSend, "bSend", u"Отправить", u"", 75, 23, {}, -1, true, false, false},
    {ControlId::BottomPanel, "BottomPanel", u"", u"", 0, 31, {}, -1, true, true, false},
    {ControlId::cbAutoScroll, "cbAutoScroll", u"Автопрокрутка", u"", 0, 0, {}, -1, false, true, true},
    {ControlId::cbEncoding,
     "cbEncoding",
     u"",
     u"",
     122,
     0,
     {u"ASCII (Arduino IDE)", u"UTF8 (Default)", u"ANSI", u"OEM 866", u"HEX"},
     1,
     false,
     true,
     false},
    {ControlId::cbDTR,
     "cbDTR",
     u"",
     u"",
     111,
     0,
     {u"DTR on  & RTS on", u"DTR on  & RTS off", u"DTR off & RTS on", u"DTR off & RTS off"},
     0,
     false,
     true,
     false},
    {ControlId::cbPostfix,
     "cbPostfix",
     u"",
     u"",
     140,
     0,
     {u"Нет конца строки", u"NL (Новая строка)", u"CR (Возврат каретки)", u"NL & CR"},
     0,
     false,
     true,
     false},
    {ControlId::cbPort, "cbPort", u"", u"", 69, 0, {}, -1, true, true, false},
    {ControlId::cbSpeed,
     "cbSpeed",
     u"",
     u"",
     82,
     0,
     {u"300 бод", u"1200 бод", u"2400 бод", u"4800 бод", u"9600 бод", u"19200 бод", u"38400 бод",
      u"57600 бод", u"74880 бод", u"115200 бод", u"230400 бод", u"250000 бод"},
     4,
     true,
     true,
     false},
    {ControlId::ConnectButton,
     "ConnectButton",
     u"",
     u"",
     kToolButtonWidth,
     kToolButtonHeight,
     {},
     -1,
     true,
     true,
     false},
    {ControlId::DisconnectButton,
     "DisconnectButton",
     u"",
     u"",
     kToolButtonWidth,
     kToolButtonHeight,
     {},
     -1,
     false,
     true,
     false},
}};

// Each path is appended to kSiteAddress, so nSite's empty path opens the site address itself and
// nForum opens the address followed by "/forum/".
const std::array<LinkInfo, kLinkCount> kLinks = {{
    {LinkId::nSyntax, "nSyntax", u"Описание библиотек и функций", IconRole::Site, u"/syntax"},
    {LinkId::nMatrix5x7, "nMatrix5x7", u"Редактор символов для матриц 5х7", IconRole::Tools,
     u"/redaktor-simvolov-dlya-matric-5h7"},
    {LinkId::nMatrix, "nMatrix", u"Редактор символов для матриц 8х8", IconRole::Tools, u"/matrix-font"},
    {LinkId::nLcd, "nLcd", u"Редактор символов для LCD дисплеев", IconRole::Tools, u"/lcdchargenerator"},
    {LinkId::n7Segment, "n7Segment", u"Редактор символов для 7-сегментных индикаторов", IconRole::Tools,
     u"/seven-segment-generator"},
    {LinkId::nResCalc, "nResCalc", u"Калькулятор цветовой маркировки резисторов", IconRole::Tools,
     u"/kalkulyator-cvetovoy-markirovki-rezistorov"},
    {LinkId::nSite, "nSite", u"Сайт", IconRole::Site, u""},
    {LinkId::nForum, "nForum", u"Форум", IconRole::Forum, u"/forum/"},
}};

// Each builder sets only the fields its kind uses and leaves the rest at MenuEntry's defaults.
// Separator() relies on Kind::Separator being the default kind.
MenuEntry Act(ActionId id) {
  MenuEntry entry;
  entry.kind = MenuEntry::Kind::Action;
  entry.action = id;
  return entry;
}
MenuEntry Link(LinkId id) {
  MenuEntry entry;
  entry.kind = MenuEntry::Kind::Link;
  entry.link = id;
  return entry;
}
MenuEntry Separator() {
  MenuEntry entry;
  entry.kind = MenuEntry::Kind::Separator;
  return entry;
}
// Only a view of the caption is stored, so the text must outlive the entry; every caller here
// passes a string literal.
MenuEntry Submenu(std::u16string_view caption, IconRole icon, std::vector<MenuEntry> children) {
  MenuEntry entry;
  entry.kind = MenuEntry::Kind::Submenu;
  entry.caption = caption;
  entry.icon = icon;
  entry.children = std::move(children);
  return entry;
}

}  // namespace

// The id must be one of the enum's values below the table's count, since it is used directly as an
// index into kActions.
const ActionInfo& GetActionInfo(ActionId id) {
  return kActions[static_cast<size_t>(id)];
}
const ControlInfo& GetControlInfo(ControlId id) {
  return kControls[static_cast<size_t>(id)];
}
const LinkInfo& GetLinkInfo(LinkId id) {
  return kLinks[static_cast<size_t>(id)];
}
// The spans cover the whole static arrays, in enum order.
std::span<const ActionInfo> AllActions() {
  return kActions;
}
std::span<const ControlInfo> AllControls() {
  return kControls;
}
std::span<const LinkInfo> AllLinks() {
  return kLinks;
}

// The menu is built on the first call and reused afterwards; C++ guarantees that this one-time
// initialisation runs once even under concurrent calls. The top-level order of this list is the
// order of the menu bar.
const std::vector<MenuInfo>& MainMenu() {
  static const std::vector<MenuInfo> menu = {
      {u"Файл", {Act(ActionId::aSave), Separator(), Act(ActionId::aClose)}},
      {u"Вид",
       {Submenu(u"Отображать", IconRole::Show,
                {Act(ActionId::aToolBar), Act(ActionId::aTopPanel), Act(ActionId::aAutoScroll),
                 Act(ActionId::aEncoding), Act(ActionId::aDTR), Act(ActionId::aPostfix), Act(ActionId::aPort),
                 Act(ActionId::aSpeed), Act(ActionId::aBottomPanel)}),
        Act(ActionId::aFont), Separator(), Act(ActionId::aClear)}},
      {u"Соединение",
       {Act(ActionId::aConnect), Act(ActionId::aDisconnect), Separator(), Act(ActionId::aReset)}},
      {u"Настройки", {Act(ActionId::aHookUpload), Act(ActionId::aGame)}},
      {u"Инструменты",
       {Link(LinkId::nSyntax), Link(LinkId::nMatrix5x7), Link(LinkId::nMatrix), Link(LinkId::nLcd),
        Link(LinkId::n7Segment), Link(LinkId::nResCalc)}},
      {u"О программе", {Link(LinkId::nSite), Link(LinkId::nForum)}},
  };
  return menu;
}

const std::vector<ToolButtonInfo>& ToolBarButtons() {
  // An entry with no action is a separator. Only the connect and disconnect buttons name a
  // control, because they trade places on the tool bar.
  constexpr std::nullopt_t kSep = std::nullopt;
  static const std::vector<ToolButtonInfo> buttons = {
      {ActionId::aConnect, ControlId::ConnectButton},
      {ActionId::aDisconnect, ControlId::DisconnectButton},
      {ActionId::aReset, kNone},
      {kSep, kNone},
      {ActionId::aSave, kNone},
      {kSep, kNone},
      {ActionId::aGame, kNone},
      {ActionId::aHookUpload, kNone},
      {kSep, kNone},
      {ActionId::aClear, kNone},
      {kSep, kNone},
      {ActionId::aClose, kNone},
  };
  return buttons;
}

// The lists are given left to right; the span refers to a static array, so it stays valid after
// the call.
std::span<const ControlId> BottomPanelLists() {
  static constexpr std::array<ControlId, 5> lists = {
      ControlId::cbEncoding, ControlId::cbDTR, ControlId::cbPostfix, ControlId::cbPort, ControlId::cbSpeed};
  return lists;
}

}  // namespace lorvane
