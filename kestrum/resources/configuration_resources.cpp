// The configuration sheet: its three pages and its toolbar of Ok and Cancel.
#include "ce/dialogs.h"
#include "resources/admin_resources.h"
#include "resources/resource_ids.h"

namespace {

using kp::res::DialogItem;

// BS_AUTOCHECKBOX flips its own mark when tapped, so a page needs no click handler to keep the
// box's state.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE;
// Without WS_VISIBLE the box still exists and can be found, set and read by its number. Some of
// these boxes share their place with visible controls: Synchronization covers y 41 to 51, across
// the battery shutdown label at y 42, and Full Scr lies over Wireless. Showing one means moving it
// first.
constexpr DWORD kHiddenCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kEdit = WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP | WS_VISIBLE;
// ES_RIGHT only lines the text up at the right edge; it does not itself limit typing to digits.
constexpr DWORD kNumberEdit = kEdit | ES_RIGHT;
// Hidden, disabled and left out of the tab order. The numbers in IDC_MESSAGE_POSITIONS alternate x
// and y, so pair n is at indexes 2n-2 and 2n-1: x5 and y5 are indexes 8 and 9. The numbers have
// gaps, 1024 being followed by 1029 and 1030 by 1041, so a field must be reached through the array
// and not by adding to the first number.
constexpr DWORD kHiddenEdit = WS_BORDER | ES_AUTOHSCROLL | WS_DISABLED;
// SS_LEFT is zero, so it is WS_VISIBLE that sets these labels apart from the position labels,
// which carry a bare SS_LEFT and stay hidden.
constexpr DWORD kLabel = SS_LEFT | WS_VISIBLE;
constexpr DWORD kGroup = BS_GROUPBOX | WS_VISIBLE;
// A page is a child window inside the sheet, and a property sheet can take the tab's text from the
// template's caption. WS_VISIBLE is left out, so a page does not show itself on creation.
constexpr DWORD kPageStyle = WS_CHILD | WS_CAPTION | DS_SETFONT;

// Everything sits in the upper 125 units, the part of the page that the
// sheet's toolbar and tabs leave on the screen. The group boxes come after
// what they frame, so that they lie behind it.
constexpr DialogItem kConfig1Items[] = {
    {IDC_CAPTURE_EVENTS, WC_BUTTON, u"Capture Events", 4, 1, 90, 10, kCheck},
    {IDC_LOG_AC_POWER_ON, WC_BUTTON, u"AC Power On", 8, 11, 80, 10, kCheck},
    {IDC_LOG_AC_POWER_OFF, WC_BUTTON, u"AC Power Off", 90, 11, 60, 10, kCheck},
    {IDC_LOG_TIME_CHANGE, WC_BUTTON, u"Date/Time Change", 8, 21, 80, 10, kCheck},
    {IDC_LOG_TIME_ZONE_CHANGE, WC_BUTTON, u"Time Zone Change", 86, 31, 62, 10, kHiddenCheck},
    {IDC_LOG_WAKE_UP, WC_BUTTON, u"WakeUp", 90, 21, 60, 10, kCheck},
    {IDC_LOG_RS232_DETECT, WC_BUTTON, u"RS 232 Detect", 10, 31, 68, 10, kHiddenCheck},
    {IDC_LOG_SYNCHRONIZATION, WC_BUTTON, u"Synchronization", 10, 41, 68, 10, kHiddenCheck},
    {IDC_STATIC, WC_STATIC, u"Battery Percent ShutDown:", 6, 42, 110, 10, kLabel},
    {IDC_BATTERY_SHUTDOWN, WC_EDIT, u"", 116, 40, 30, 11, kNumberEdit},
    {IDC_STATIC, WC_STATIC, u"Battery Percent MSG:", 6, 54, 110, 10, kLabel},
    {IDC_BATTERY_WARN, WC_EDIT, u"", 116, 52, 30, 11, kNumberEdit},
    {IDC_STATIC, WC_STATIC, u"MSG Every Seconds:", 6, 66, 110, 10, kLabel},
    {IDC_BATTERY_CHECK_SECONDS, WC_EDIT, u"", 116, 64, 30, 11, kNumberEdit},
    {IDC_STATIC, WC_STATIC, u"Server", 6, 78, 24, 10, kLabel},
    {IDC_SERVER_ADDRESS, WC_EDIT, u"", 30, 76, 66, 11, kEdit},
    {IDC_STATIC, WC_STATIC, u"Port", 100, 78, 16, 10, kLabel},
    {IDC_SERVER_PORT, WC_EDIT, u"", 116, 76, 28, 11, kNumberEdit},
    {IDC_WIRELESS, WC_BUTTON, u"Wireless", 4, 89, 42, 10, kCheck},
    {IDC_NO_CONNECT, WC_BUTTON, u"No Connect", 46, 89, 54, 10, kCheck},
    {IDC_NO_SOUND, WC_BUTTON, u"NoSound", 100, 89, 48, 10, kCheck},
    {IDC_STATIC, WC_BUTTON, u"Others", 2, 31, 148, 71, kGroup},
    {IDC_FULL_SCREEN_SLOT, WC_BUTTON, u"Full Scr", 6, 92, 44, 10, kHiddenCheck | WS_DISABLED},
    {ID_CONFIG_OK, WC_BUTTON, u"Ok", 20, 106, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE},
    {ID_CONFIG_CANCEL, WC_BUTTON, u"Cancel", 82, 106, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE},
    // The message window's position, kept on the page but without effect.
    {IDC_STATIC, WC_STATIC, u"Message Window Pos: x", 4, 140, 80, 10, SS_LEFT},
    {IDC_MESSAGE_POSITIONS[0], WC_EDIT, u"", 84, 139, 24, 12, kHiddenEdit},
    {IDC_STATIC, WC_STATIC, u"y", 110, 140, 8, 10, SS_LEFT},
    {IDC_MESSAGE_POSITIONS[1], WC_EDIT, u"", 120, 139, 24, 12, kHiddenEdit},
    {IDC_STATIC, WC_STATIC, u"x2", 4, 153, 10, 10, SS_LEFT},
    {IDC_MESSAGE_POSITIONS[2], WC_EDIT, u"", 16, 152, 24, 12, kHiddenEdit},
    {IDC_STATIC, WC_STATIC, u"y2", 42, 153, 10, 10, SS_LEFT},
    {IDC_MESSAGE_POSITIONS[3], WC_EDIT, u"", 54, 152, 24, 12, kHiddenEdit},
    {IDC_STATIC, WC_STATIC, u"x3", 80, 153, 10, 10, SS_LEFT},
    {IDC_MESSAGE_POSITIONS[4], WC_EDIT, u"", 92, 152, 24, 12, kHiddenEdit},
    {IDC_STATIC, WC_STATIC, u"y3", 118, 153, 10, 10, SS_LEFT},
    {IDC_MESSAGE_POSITIONS[5], WC_EDIT, u"", 128, 152, 20, 12, kHiddenEdit},
    {IDC_STATIC, WC_STATIC, u"x4", 4, 166, 10, 10, SS_LEFT},
    {IDC_MESSAGE_POSITIONS[6], WC_EDIT, u"", 16, 165, 24, 12, kHiddenEdit},
    {IDC_STATIC, WC_STATIC, u"y4", 42, 166, 10, 10, SS_LEFT},
    {IDC_MESSAGE_POSITIONS[7], WC_EDIT, u"", 54, 165, 24, 12, kHiddenEdit},
    {IDC_STATIC, WC_STATIC, u"x5", 80, 166, 10, 10, SS_LEFT},
    {IDC_MESSAGE_POSITIONS[8], WC_EDIT, u"", 92, 165, 24, 12, kHiddenEdit},
    {IDC_STATIC, WC_STATIC, u"y5", 118, 166, 10, 10, SS_LEFT},
    {IDC_MESSAGE_POSITIONS[9], WC_EDIT, u"", 128, 165, 20, 12, kHiddenEdit},
    {IDC_STATIC, WC_STATIC, u"x6", 4, 179, 10, 10, SS_LEFT},
    {IDC_MESSAGE_POSITIONS[10], WC_EDIT, u"", 16, 178, 24, 12, kHiddenEdit},
    {IDC_STATIC, WC_STATIC, u"y6", 42, 179, 10, 10, SS_LEFT},
    {IDC_MESSAGE_POSITIONS[11], WC_EDIT, u"", 54, 178, 24, 12, kHiddenEdit},
    {IDC_STATIC, WC_STATIC, u"x7", 80, 179, 10, 10, SS_LEFT},
    {IDC_MESSAGE_POSITIONS[12], WC_EDIT, u"", 92, 178, 24, 12, kHiddenEdit},
    {IDC_STATIC, WC_STATIC, u"y7", 118, 179, 10, 10, SS_LEFT},
    {IDC_MESSAGE_POSITIONS[13], WC_EDIT, u"", 128, 178, 20, 12, kHiddenEdit},
};

// Ten rows, 11 units apart from y 12: the last starts at 111 and ends at 121, inside the frame
// that ends at 124. An eleventh would end at 132, beyond the 125 units that can be seen. Two
// numbers here, 1041 and 1042, also belong to position fields of page 1, so a control must be
// looked up in its own page's window. By its label, the soft reset box works the other way round
// from the "with Lockword" boxes: a mark means no lockword.
constexpr DialogItem kConfig2Items[] = {
    {IDC_LOCK_KILL_PROCESS, WC_BUTTON, u"Terminate Process with Lockword", 8, 12, 138, 10, kCheck},
    {IDC_LOCK_NETWORK_SETTINGS, WC_BUTTON, u"IP Config with Lockword", 8, 23, 138, 10, kCheck},
    {IDC_LOCK_DATE_TIME, WC_BUTTON, u"Config Date/Time with Lockword", 8, 34, 138, 10, kCheck},
    {IDC_LOCK_POWER_STATUS, WC_BUTTON, u"PowerStatus with Lockword", 8, 45, 138, 10, kCheck},
    {IDC_LOCK_DISPLAY_SETTINGS, WC_BUTTON, u"DisplaySettings with Lockword", 8, 56, 138, 10, kCheck},
    {IDC_RESTORE_TIME_AFTER_RESET, WC_BUTTON, u"Set Time Back In Hard Reset Event", 8, 67, 138, 10, kCheck},
    {IDC_SOFT_RESET_WITHOUT_LOCK, WC_BUTTON, u"SoftReset  without Lockword", 8, 78, 138, 10, kCheck},
    {IDC_LOCK_RUN_SCRIPTS, WC_BUTTON, u"Run Scripts with Lockword", 8, 89, 138, 10, kCheck},
    {IDC_LOCK_SUSPEND, WC_BUTTON, u"Suspend with Lockword", 8, 100, 138, 10, kCheck},
    {IDC_CHECK_UPDATE_ONLINE, WC_BUTTON, u"Check Update On Line", 8, 111, 138, 10, kCheck},
    {IDC_STATIC, WC_BUTTON, u"Others", 2, 2, 148, 122, kGroup},
};

// The same rows of 11 units, nine of them, ending at 110 within a frame that ends at 114; a tenth
// needs a taller frame, as on page 2. The numbers do not follow the rows, as the close button's
// 1047 comes after the keyboard icon's 1048, and 1047 to 1050 are used on page 1 too.
constexpr DialogItem kConfig3Items[] = {
    {IDC_SHOW_KEYBOARD_ICON, WC_BUTTON, u"Show KeyBoard Icon", 8, 12, 138, 10, kCheck},
    {IDC_ENABLE_CLOSE_BUTTON, WC_BUTTON, u"Enable Close Button", 8, 23, 138, 10, kCheck},
    {IDC_ENABLE_ALIGN_BUTTON, WC_BUTTON, u"Enable Align Button", 8, 34, 138, 10, kCheck},
    {IDC_ENABLE_KILL_BUTTON, WC_BUTTON, u"Enable Kill Button", 8, 45, 138, 10, kCheck},
    {IDC_ENABLE_NETWORK_BUTTON, WC_BUTTON, u"Enable NetWork Settings Button", 8, 56, 138, 10, kCheck},
    {IDC_ENABLE_SETTINGS, WC_BUTTON, u"Enable Settings Option", 8, 67, 138, 10, kCheck},
    {IDC_ENABLE_FILE_EXPLORER, WC_BUTTON, u"Enable File Explorer Option", 8, 78, 138, 10, kCheck},
    {IDC_ENABLE_CALCULATOR, WC_BUTTON, u"Enable Calculator", 8, 89, 138, 10, kCheck},
    {IDC_IE_FULL_SCREEN, WC_BUTTON, u"Internet Explorer FullScreen Mode", 8, 100, 138, 10, kCheck},
    {IDC_STATIC, WC_BUTTON, u"Others", 2, 2, 148, 112, kGroup},
};

// All three pages have one size, 152 by 202. The height exceeds the visible 125 units because page
// 1 keeps its hidden position fields down there, the lowest ending at y 190.
constexpr kp::res::Dialog kDialogs[] = {
    {IDD_CONFIG1, u"Config1", u"System", 8, kPageStyle, 0, 0, 0, 152, 202, kConfig1Items},
    {IDD_CONFIG2, u"Config2", u"System", 8, kPageStyle, 0, 0, 0, 152, 202, kConfig2Items},
    {IDD_CONFIG3, u"Config3", u"System", 8, kPageStyle, 0, 0, 0, 152, 202, kConfig3Items},
};

// Two faces of 83 x 16 pixels in bitmap 132.
constexpr UINT kToolbarCommands[] = {ID_CONFIG_OK, ID_CONFIG_CANCEL};
// The toolbar sends the same two commands as page 1's own buttons, so one handler can serve both;
// pages 2 and 3 carry no such buttons and rely on the toolbar. ID_CONFIG_OK is 32771, which is
// also the launcher's ID_CONFIGURATION, so the number means something only together with the
// window that receives it.
constexpr kp::res::Toolbar kToolbars[] = {{IDR_CONFIG_TOOLBAR, 83, 16, kToolbarCommands}};

}  // namespace

const kp::res::ResourceTable& ConfigurationResources() {
  // Members not named here, such as menus and strings, stay empty. Designated initializers must
  // keep the order in which the table declares its members, so dialogs come before toolbars.
  static const kp::res::ResourceTable table{.dialogs = kDialogs, .toolbars = kToolbars};
  return table;
}
