/*
 * Describes the launcher's window, menu and toolbar, then joins them with the tables of the
 * password, configuration, settings, file browser and supervision parts. LauncherResources does
 * both on its first call and returns the same merged table from then on, so callers see a single
 * table for the whole program.
 */
#include "resources/launcher_resources.h"

#include "ce/dialogs.h"
#include "ce/resources.h"
#include "resources/admin_resources.h"
#include "resources/merged_resources.h"
#include "resources/painted_artwork.h"
#include "resources/resource_ids.h"

namespace {

using kp::res::DialogItem;
using kp::res::item;
using kp::res::MenuItem;
using kp::res::popup;

// BS_BOTTOM and BS_MULTILINE put the wrapped name at the lower edge, leaving the space above it
// free. Columns are 48 units apart and rows 33: index 7 is column 1, row 2, so x = 2 + 48 = 50 and
// y = 13 + 66 = 79.
constexpr DWORD kSlotButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE | BS_BOTTOM;
constexpr DWORD kStatusButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// Three slot buttons across and four down; below them the battery and the
// clock, each a button beside its text.
constexpr DialogItem kLauncherItems[] = {
    {IDC_SLOT_BUTTONS[0], WC_BUTTON, u"Aplica1", 2, 13, 47, 32, kSlotButton},
    {IDC_SLOT_BUTTONS[1], WC_BUTTON, u"Aplica2", 50, 13, 47, 32, kSlotButton},
    {IDC_SLOT_BUTTONS[2], WC_BUTTON, u"Aplica3", 98, 13, 47, 32, kSlotButton},
    {IDC_SLOT_BUTTONS[3], WC_BUTTON, u"Aplica4", 2, 46, 47, 32, kSlotButton},
    {IDC_SLOT_BUTTONS[4], WC_BUTTON, u"Aplica5", 50, 46, 47, 32, kSlotButton},
    {IDC_SLOT_BUTTONS[5], WC_BUTTON, u"Aplica6", 98, 46, 47, 32, kSlotButton},
    {IDC_SLOT_BUTTONS[6], WC_BUTTON, u"Aplica7", 2, 79, 47, 32, kSlotButton},
    {IDC_SLOT_BUTTONS[7], WC_BUTTON, u"Aplica8", 50, 79, 47, 32, kSlotButton},
    {IDC_SLOT_BUTTONS[8], WC_BUTTON, u"Aplica9", 98, 79, 47, 32, kSlotButton},
    {IDC_SLOT_BUTTONS[9], WC_BUTTON, u"Aplica10", 2, 112, 47, 31, kSlotButton},
    {IDC_SLOT_BUTTONS[10], WC_BUTTON, u"Aplica11", 50, 112, 47, 31, kSlotButton},
    {IDC_SLOT_BUTTONS[11], WC_BUTTON, u"Aplica12", 98, 112, 47, 31, kSlotButton},
    {IDC_BATTERY_BUTTON, WC_BUTTON, u"", 1, 144, 28, 25, kStatusButton},
    {IDC_BATTERY_TEXT, WC_STATIC, u"100 %", 28, 144, 44, 24, WS_VISIBLE | SS_CENTER | SS_NOTIFY},
    {IDC_CLOCK_BUTTON, WC_BUTTON, u"", 71, 144, 24, 24, kStatusButton},
    {IDC_CLOCK_TEXT, WC_STATIC, u"12:00:00", 95, 144, 46, 24, WS_VISIBLE | SS_LEFT | SS_NOTIFY},
    {IDC_UNUSED_AREA, WC_STATIC, u"", 0, 13, 156, 168, WS_DISABLED | SS_LEFT},
};

constexpr kp::res::Dialog kDialogs[] = {
    {IDD_LAUNCHER, nullptr, u"System", 8, WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 0, 160, 182, kLauncherItems},
};

// The order matters: kHardwareButtonsPosition is 7, counted from 0 at Configuration, and points at
// Hardware Buttons. An entry added or removed above it shifts that position, and the launcher
// would then take out the wrong one.
constexpr MenuItem kLauncherMenuItems[] = {
    item(ID_CONFIGURATION, u"Configuration"),
    item(ID_APPLICATIONS, u"Aplications"),
    item(ID_POWER_STATUS, u"Power Status"),
    item(ID_SUSPEND, u"Suspend"),
    item(ID_SOFT_RESET, u"Soft Reset"),
    item(ID_HARD_RESET, u"Hard Reset"),
    item(ID_CHANGE_PASSWORD, u"Change PassWord"),
    item(ID_HARDWARE_BUTTONS, u"Hardware Buttons"),
    item(ID_SETTINGS, u"Settings"),
    item(ID_FILE_EXPLORER, u"File Explorer"),
    item(ID_RUN_SCRIPTS, u"Run Scripts"),
    item(ID_EXIT, u"Exit"),
};
constexpr MenuItem kLauncherMenuBar[] = {popup(u"Menu", kLauncherMenuItems)};
constexpr kp::res::Menu kMenus[] = {{IDR_LAUNCHER_MENU, kLauncherMenuBar}};

// The toolbar's exit command, 32807, is a different number from the menu's ID_EXIT, 32773, so the
// two can be handled differently.
constexpr UINT kLauncherToolbarCommands[] = {ID_CALCULATOR,       ID_SCREEN_ALIGNMENT, ID_KILL_APPLICATION,
                                             ID_NETWORK_SETTINGS, ID_EXIT_CONFIRMED,   ID_TASK_MENU};
constexpr kp::res::Toolbar kToolbars[] = {{IDR_LAUNCHER_TOOLBAR, 16, 15, kLauncherToolbarCommands}};

constexpr kp::res::String kStrings[] = {
    {IDS_SOCKETS_FAILED, u"Error al inicializar z\u00f3calos de Windows."},
};

}  // namespace

const kp::res::ResourceTable& LauncherResources() {
  static const kp::res::ResourceTable launcher{kDialogs, kMenus, kToolbars, kStrings, PaintedIcons(), PaintedBitmaps()};
  // Both objects are static because the result refers into them: the merged table views the
  // vectors inside this object, and a local one would leave callers with dangling views.
  // BarResources is left out, as its numbers 102 and 145 repeat the launcher's.
  static const MergedResources all{&launcher,
                                   &PasswordResources(),
                                   &ConfigurationResources(),
                                   &SettingsResources(),
                                   &FileBrowserResources(),
                                   &SupervisionResources()};
  return all.table();
}
