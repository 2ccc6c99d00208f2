/*
 * Lays out the file open dialog, a folder tree above a file list, and the command order of two
 * toolbars, its own and that of the slot assignment. FileBrowserResources offers both as one
 * table, which LauncherResources merges into the program's.
 */
#include "ce/basic_controls.h"
#include "ce/commctrl.h"
#include "ce/dialogs.h"
#include "resources/admin_resources.h"
#include "resources/resource_ids.h"

namespace {

using kp::res::DialogItem;

// The application style controls are kept hidden and disabled: the slots'
// programs all run the same way.
constexpr DWORD kStyleControl = WS_DISABLED | WS_TABSTOP;

// LVS_SHAREIMAGELISTS keeps the list view from destroying its image lists when it closes, as it
// must when others use them too. WS_GROUP on the first radio button opens the group in which the
// two exclude each other. The hidden style controls lie where the list now reaches, y 70 to 160.
constexpr DialogItem kFileOpenItems[] = {
    {IDC_FOLDER_TREE, WC_TREEVIEW, u"", 4, 3, 152, 62,
     WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS},
    {IDC_FILE_LIST, WC_LISTVIEW, u"", 4, 70, 152, 90,
     WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHAREIMAGELISTS},
    {IDC_STYLE_WINDOWS, WC_BUTTON, u"Windows", 10, 140, 45, 10, kStyleControl | WS_GROUP | BS_AUTORADIOBUTTON},
    {IDC_STYLE_KIOSK, WC_BUTTON, u"Kiosk Mode", 10, 150, 51, 10, kStyleControl | BS_AUTORADIOBUTTON},
    {IDC_HIDE_COMMAND_BAR, WC_BUTTON, u"Hide Command Bar", 69, 141, 76, 10, kStyleControl | BS_AUTOCHECKBOX},
    {-1, WC_BUTTON, u"Aplication Style", 4, 132, 146, 30, WS_DISABLED | BS_GROUPBOX},
};

constexpr kp::res::Dialog kDialogs[] = {
    {IDD_FILE_OPEN, u"File Open", u"Tahoma", 8, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0,
     0, 160, 166, kFileOpenItems},
};

// OK, cancel, a gap, then the three views.
constexpr UINT kFileOpenCommands[] = {ID_FILE_OPEN_OK,   ID_FILE_OPEN_CANCEL, 0,
                                      ID_VIEW_TWO_PANES, ID_VIEW_FOLDERS,     ID_VIEW_LIST};
constexpr UINT kSlotAssignmentCommands[] = {ID_SAVE_SLOTS, ID_CANCEL_SLOTS};
// Each face is 16 by 15 pixels. The 0 among the file open commands is a gap, so its six entries
// make five buttons.
constexpr kp::res::Toolbar kToolbars[] = {
    {IDR_FILE_OPEN_TOOLBAR, 16, 15, kFileOpenCommands},
    {IDR_SLOT_ASSIGNMENT_TOOLBAR, 16, 15, kSlotAssignmentCommands},
};

}  // namespace

const kp::res::ResourceTable& FileBrowserResources() {
  static const kp::res::ResourceTable table{.dialogs = kDialogs, .toolbars = kToolbars};
  return table;
}
