/*
 * Describes the bar's window, its two menus and its one message as constant arrays, with no window
 * code. The item arrays feed the dialog and menu arrays, which BarResources ties together with the
 * painted icons and bitmaps into one table. That table is built on the first call and the same
 * object is returned afterwards.
 */
#include "resources/bar_resources.h"

#include "ce/controls.h"
#include "ce/dialogs.h"
#include "resources/painted_artwork.h"
#include "resources/resource_ids.h"

namespace {

using kp::res::DialogItem;
using kp::res::item;
using kp::res::MenuItem;
using kp::res::popup;

constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
// SS_NOTIFY makes a static control report clicks to its parent. A text such as "#193" names a
// picture by number, so it has to follow resource_ids.h by hand: 193 is IDI_BAR_LARGE_CALCULATOR,
// 187 IDI_BAR_LARGE_KEYBOARD and 150 IDB_BAR_BACKGROUND.
constexpr DWORD kIcon = SS_ICON | SS_NOTIFY;

// The strip's controls come first, so that the small buttons lie in front of
// the title field they overlap; the icons and the picture below the strip
// are never seen. The start button is as wide as its 32-pixel flag.
constexpr DialogItem kBarItems[] = {
    {IDC_BAR_START, WC_BUTTON, u"", 0, 0, 22, 22, kButton},
    {IDC_BAR_ACTIVITY, WC_BUTTON, u"", 68, 0, 14, 14, kButton},
    {IDC_BAR_CALCULATOR, WC_BUTTON, u"", 82, 0, 14, 14, kButton},
    {IDC_BAR_BATTERY, WC_BUTTON, u"", 95, 0, 16, 14, kButton},
    {IDC_BAR_CLOSE, WC_BUTTON, u"", 110, 0, 14, 14, kButton},
    {IDC_BAR_KEYBOARD, WC_BUTTON, u"", 124, 0, 15, 14, kButton},
    {IDC_BAR_TITLE, WC_EDIT, u"", 20, 0, 182, 18,
     WS_VISIBLE | WS_DISABLED | WS_BORDER | ES_LEFT | ES_READONLY | ES_AUTOHSCROLL},
    {IDC_BAR_CALCULATOR_ICON, WC_STATIC, u"#193", 78, 57, 20, 20, kIcon},
    {IDC_BAR_KEYBOARD_ICON, WC_STATIC, u"#187", 122, 58, 21, 20, WS_VISIBLE | kIcon},
    {IDC_BAR_SPARE_ICON, WC_STATIC, u"", 100, 57, 20, 20, kIcon},
    {-1, WC_STATIC, u"#150", 0, 27, 199, 23, WS_VISIBLE | SS_BITMAP},
};

// IDD_BAR is 102, the same number as IDD_LAUNCHER, and the start menu shares 145 with the
// launcher's menu. The numbers are unique only within one program, so the two programs' tables
// must stay apart.
constexpr kp::res::Dialog kDialogs[] = {
    {IDD_BAR, nullptr, u"System", 8, WS_POPUP | WS_VISIBLE | WS_BORDER | DS_SETFONT, 0, 0, 0, 208, 103, kBarItems},
};

// The label is one higher than the offset: App1 is 40001 and App12 is 40012. ID_BAR_RETURN_KESTRUM
// follows directly at 40013, so a thirteenth slot would collide with it unless that number moves.
constexpr MenuItem kStartItems[] = {
    item(ID_BAR_SLOT_FIRST + 0, u"App1"),   item(ID_BAR_SLOT_FIRST + 1, u"App2"),
    item(ID_BAR_SLOT_FIRST + 2, u"App3"),   item(ID_BAR_SLOT_FIRST + 3, u"App4"),
    item(ID_BAR_SLOT_FIRST + 4, u"App5"),   item(ID_BAR_SLOT_FIRST + 5, u"App6"),
    item(ID_BAR_SLOT_FIRST + 6, u"App7"),   item(ID_BAR_SLOT_FIRST + 7, u"App8"),
    item(ID_BAR_SLOT_FIRST + 8, u"App9"),   item(ID_BAR_SLOT_FIRST + 9, u"App10"),
    item(ID_BAR_SLOT_FIRST + 10, u"App11"), item(ID_BAR_SLOT_FIRST + 11, u"App12"),
    item(ID_BAR_RETURN_KESTRUM, u"Return Kestrum"),
};
constexpr MenuItem kStartMenu[] = {popup(u"Menu", kStartItems)};

// Labels count from 0 here, unlike the slots: Task0 is 40100 and Task29 is 40129. The array's
// length must agree with kBarTaskEntries, which is a separate constant.
constexpr MenuItem kTaskItems[] = {
    item(ID_BAR_TASK_FIRST + 0, u"Task0"),   item(ID_BAR_TASK_FIRST + 1, u"Task1"),
    item(ID_BAR_TASK_FIRST + 2, u"Task2"),   item(ID_BAR_TASK_FIRST + 3, u"Task3"),
    item(ID_BAR_TASK_FIRST + 4, u"Task4"),   item(ID_BAR_TASK_FIRST + 5, u"Task5"),
    item(ID_BAR_TASK_FIRST + 6, u"Task6"),   item(ID_BAR_TASK_FIRST + 7, u"Task7"),
    item(ID_BAR_TASK_FIRST + 8, u"Task8"),   item(ID_BAR_TASK_FIRST + 9, u"Task9"),
    item(ID_BAR_TASK_FIRST + 10, u"Task10"), item(ID_BAR_TASK_FIRST + 11, u"Task11"),
    item(ID_BAR_TASK_FIRST + 12, u"Task12"), item(ID_BAR_TASK_FIRST + 13, u"Task13"),
    item(ID_BAR_TASK_FIRST + 14, u"Task14"), item(ID_BAR_TASK_FIRST + 15, u"Task15"),
    item(ID_BAR_TASK_FIRST + 16, u"Task16"), item(ID_BAR_TASK_FIRST + 17, u"Task17"),
    item(ID_BAR_TASK_FIRST + 18, u"Task18"), item(ID_BAR_TASK_FIRST + 19, u"Task19"),
    item(ID_BAR_TASK_FIRST + 20, u"Task20"), item(ID_BAR_TASK_FIRST + 21, u"Task21"),
    item(ID_BAR_TASK_FIRST + 22, u"Task22"), item(ID_BAR_TASK_FIRST + 23, u"Task23"),
    item(ID_BAR_TASK_FIRST + 24, u"Task24"), item(ID_BAR_TASK_FIRST + 25, u"Task25"),
    item(ID_BAR_TASK_FIRST + 26, u"Task26"), item(ID_BAR_TASK_FIRST + 27, u"Task27"),
    item(ID_BAR_TASK_FIRST + 28, u"Task28"), item(ID_BAR_TASK_FIRST + 29, u"Task29"),
};
constexpr MenuItem kTaskMenu[] = {popup(u"Menu", kTaskItems)};

constexpr kp::res::Menu kMenus[] = {{IDR_BAR_START_MENU, kStartMenu}, {IDR_BAR_TASK_MENU, kTaskMenu}};

constexpr kp::res::String kStrings[] = {
    {IDS_SOCKETS_FAILED, u"Error al inicializar z\u00f3calos de Windows."},
};

}  // namespace

const kp::res::ResourceTable& BarResources() {
  // The values go by position: dialogs, menus, toolbars, strings, icons, bitmaps. The empty braces
  // hold the toolbars' place, since the bar has none.
  static const kp::res::ResourceTable table{kDialogs, kMenus, {}, kStrings, PaintedBarIcons(), PaintedBarBitmaps()};
  return table;
}
