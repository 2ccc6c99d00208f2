#include "ce/basic_controls.h"
#include "ce/dialogs.h"
#include "resources/admin_resources.h"
#include "resources/resource_ids.h"

namespace {

using kp::res::DialogItem;

constexpr DWORD kSecretEdit = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_LEFT | ES_PASSWORD | ES_AUTOHSCROLL;
constexpr DWORD kShownText = WS_VISIBLE | WS_BORDER | ES_LEFT | ES_READONLY | ES_AUTOHSCROLL;

// The password on top, the two new-password fields (shown only when the
// password is changed) below it, then the challenge and the buttons: all of
// it above the input panel, which comes up with the dialog.
constexpr DialogItem kPasswordItems[] = {
    {IDC_STATIC, WC_STATIC, u"PassWord:", 6, 3, 119, 9, WS_VISIBLE | SS_LEFT},
    {IDC_PASSWORD, WC_EDIT, u"", 6, 12, 119, 12, kSecretEdit},
    {IDC_NEW_PASSWORD_LABEL, WC_STATIC, u"New PassWord:", 6, 26, 119, 9, SS_LEFT},
    {IDC_NEW_PASSWORD, WC_EDIT, u"", 6, 35, 119, 12, kSecretEdit & ~WS_VISIBLE},
    {IDC_CONFIRM_PASSWORD_LABEL, WC_STATIC, u"New PassWord:", 6, 49, 119, 9, SS_LEFT},
    {IDC_CONFIRM_PASSWORD, WC_EDIT, u"", 6, 58, 119, 12, kSecretEdit & ~WS_VISIBLE},
    {IDC_PASSWORD_CHALLENGE, WC_EDIT, u"", 6, 73, 119, 12, kShownText},
    {IDC_PASSWORD_CALLER_TEXT, WC_EDIT, u"", 6, 73, 119, 12, kShownText & ~WS_VISIBLE},
    {IDOK, WC_BUTTON, u"OK", 6, 89, 56, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {IDCANCEL, WC_BUTTON, u"Cancel", 69, 89, 56, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
};

// Below the launcher's title, in the middle.
constexpr kp::res::Dialog kDialogs[] = {
    {IDD_PASSWORD, u"Lockword", u"System", 8, WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME, 0, 14, 2, 131, 127,
     kPasswordItems},
};

constexpr kp::res::String kStrings[] = {
    {IDS_PASSWORD_EMPTY, u"PassWord Empty"},
    {IDS_PASSWORD_INCORRECT, u"Incorrect PassWord"},
    {IDS_NEW_PASSWORD_WRONG, u"Wrong New PassWord"},
    {IDS_SOFT_RESET_FAILED, u"Can not Soft Reset PPC"},
    {IDS_HARD_RESET_FAILED, u"Can not Hard Reset PPC"},
    {IDS_EXIT_QUESTION, u"Exit Kestrum Agent"},
    {IDS_KILL_FAILED, u"Could not terminated App "},
};

}  // namespace

const kp::res::ResourceTable& PasswordResources() {
  static const kp::res::ResourceTable table{.dialogs = kDialogs, .strings = kStrings};
  return table;
}
