// The settings list of the device's applets, and the power strip laid over
// the system's power page.
#include "ce/commctrl.h"
#include "ce/dialogs.h"
#include "resources/admin_resources.h"
#include "resources/resource_ids.h"

namespace {

using kp::res::DialogItem;

// The list's 143 by 142 units match the size given to the settings dialog below, so the list fills
// it; change both together.
constexpr DialogItem kSettingsItems[] = {
    {IDC_APPLET_LIST, WC_LISTVIEWW, u"", 0, 0, 143, 142,
     LVS_ICON | LVS_SINGLESEL | LVS_AUTOARRANGE | WS_TABSTOP | WS_VISIBLE},
};

constexpr DWORD kReadOnlyEdit = WS_BORDER | ES_READONLY | ES_AUTOHSCROLL | WS_VISIBLE;
// The fields stand in one row with a unit between them: 0 to 49, 50 to 103, 104 to 123, inside the
// strip's width of 127.
constexpr DialogItem kPowerStripItems[] = {
    {IDC_STRIP_AC_LINE, WC_EDIT, u"", 0, 1, 49, 12, kReadOnlyEdit},
    {IDC_STRIP_BATTERY_FLAG, WC_EDIT, u"", 50, 1, 53, 12, kReadOnlyEdit},
    {IDC_STRIP_PERCENT, WC_EDIT, u"", 104, 1, 19, 12, kReadOnlyEdit},
};

// The strip is a child dialog, so it needs a parent window when it is created.
constexpr kp::res::Dialog kDialogs[] = {
    {IDD_SETTINGS, u"Settings", u"System", 8, WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT, 0, 0, 0, 143, 142,
     kSettingsItems},
    {IDD_POWER_STRIP, nullptr, u"System", 8, WS_CHILD | WS_VISIBLE | DS_SETFONT | DS_SETFOREGROUND, 0, 0, 0, 127, 15,
     kPowerStripItems},
};

}  // namespace

const kp::res::ResourceTable& SettingsResources() {
  // Built on the first call; later calls return the same table.
  static const kp::res::ResourceTable table{.dialogs = kDialogs};
  return table;
}
