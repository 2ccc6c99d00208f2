/*
 * Describes the uninstaller's dialog with its two buttons, its one error text and its icons, and
 * hands them out as a single table.
 */
#include "resources/uninstall_resources.h"

#include "ce/controls.h"
#include "ce/dialogs.h"
#include "resources/painted_artwork.h"
#include "resources/resource_ids.h"

namespace {

using kp::res::DialogItem;

constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// The row is centred in the 154 units: 14 left, buttons to 76 and from 82 to 140, 14 right.
constexpr DialogItem kUninstallItems[] = {
    {IDC_UNINSTALL, WC_BUTTON, u"UnInstall", 14, 47, 62, 23, kButton},
    {IDC_UNINSTALL_CANCEL, WC_BUTTON, u"Cancel", 82, 47, 58, 23, kButton},
};

constexpr kp::res::Dialog kDialogs[] = {
    {IDD_UNINSTALL, u"Kestrum UnInstall", u"System", 8, WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
     0, 0, 0, 154, 129, kUninstallItems},
};

constexpr kp::res::String kStrings[] = {
    {IDS_SOCKETS_FAILED, u"Error al inicializar z\u00f3calos de Windows."},
};

}  // namespace

const kp::res::ResourceTable& UninstallResources() {
  // These initialisers go by position, so they must follow the member order of ResourceTable.
  static const kp::res::ResourceTable table{kDialogs, {}, {}, kStrings, PaintedUninstallIcons(), {}};
  return table;
}
