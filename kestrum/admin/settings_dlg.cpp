/*
 * Lists the applets of one control-panel library and opens the one tapped after a password check.
 * LoadApplets keeps the library's entry point in m_cplProc and writes each applet's number into
 * its item text, from which OnClickList later recovers it. An accepted password sets
 * m_appletOpened, which the code that opened the list reads once the dialog has closed. The shell
 * and bar are withdrawn before the applet starts.
 */
#include "admin/settings_dlg.h"

#include "admin/password_dlg.h"
#include "admin/password_gate.h"
#include "ce/afx/c_data_exchange.h"
#include "ce/afx/c_win_app.h"
#include "ce/commctrl.h"
#include "ce/crt.h"
#include "ce/kernel.h"
#include "ce/storage.h"
#include "common/record_file.h"
#include "common/text_lines.h"
#include "resources/resource_ids.h"
#include "shell/bar_state_message.h"
#include "shell/launcher_dlg.h"

namespace {

constexpr const WCHAR* kWindowsFolder = u"\\Windows\\";
constexpr const WCHAR* kAppletLibrary = u"cplmain.cpl";
constexpr int kAppletLibraryNumber = 1;
constexpr int kAppletIconSize = 32;

// The item's text ends in "(applet,library)"; what lies after its first
// "(" up to the comma is the applet's number. No text, no number: 0.
long AppletIndexOf(std::u16string_view itemText) {
  // For "Power(3,1)" the rest is "3,1)"; wcstol stops at the comma and returns 3.
  const auto open = itemText.find(u'(');
  const std::u16string rest(open == std::u16string_view::npos ? std::u16string_view{} : itemText.substr(open + 1));
  return wcstol(rest.c_str(), nullptr, 10);
}

}  // namespace

CSettingsDlg::CSettingsDlg(CLauncherDlg& launcher)
    : CDialog(static_cast<UINT>(IDD_SETTINGS)), m_launcher(launcher) {
  m_icon = AfxGetApp()->LoadIcon(IDI_KESTRUM);
}

void CSettingsDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_APPLET_LIST, m_list);
}

void CSettingsDlg::DeclareMessageMap(CMessageMap& map) {
  CDialog::DeclareMessageMap(map);
  map.OnNotify(static_cast<UINT>(NM_CLICK), static_cast<UINT>(IDC_APPLET_LIST), this, &CSettingsDlg::OnClickList);
}

BOOL CSettingsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetIcon(m_icon, TRUE);
  SetIcon(m_icon, FALSE);
  CenterWindow();
  RECT client{};
  GetClientRect(&client);
  // The list fills the whole client area, whatever size the template gave it.
  m_list.MoveWindow(&client);
  m_appletOpened = FALSE;
  m_cplLoaded = FALSE;
  if (FileExists(std::u16string(kWindowsFolder) + kAppletLibrary)) {
    LoadApplets(kAppletLibrary, kAppletLibraryNumber);
    m_cplLoaded = TRUE;
  }
  return TRUE;
}

BOOL CSettingsDlg::LoadApplets(const WCHAR* library, int libraryNumber) {
  HMODULE module = LoadLibraryW(library);
  // The library stays loaded after this method, because m_cplProc points into it and is called
  // again on each tap.
  m_cplProc = module ? reinterpret_cast<APPLET_PROC>(GetProcAddressW(module, u"CPlApplet")) : nullptr;
  // CPL_INIT has to be the first message an applet library gets, and a zero answer means it
  // refuses to start.
  if (!m_cplProc || m_cplProc(m_hWnd, CPL_INIT, 0, 0) == 0) {
    MessageBox((std::u16string(u"Initialization of library ") + library + u" failed.").c_str(), u"Kestrum", MB_OK);
    return FALSE;
  }
  const LONG count = m_cplProc(m_hWnd, CPL_GETCOUNT, 0, 0);

  HIMAGELIST images = ListView_GetImageList(m_list.m_hWnd, LVSIL_NORMAL);
  if (!images) {
    // The list owns what it is given and destroys it with itself.
    images = ImageList_Create(kAppletIconSize, kAppletIconSize, ILC_COLOR | ILC_MASK, 10, 10);
    ListView_SetImageList(m_list.m_hWnd, images, LVSIL_NORMAL);
  }
  for (LONG i = 0; i < count; ++i) {
    // Zeroed for each applet, so one that fills nothing in has an empty name and is skipped below
    // instead of inheriting the previous one's.
    NEWCPLINFOW info{};
    m_cplProc(m_hWnd, CPL_NEWINQUIRE, i, reinterpret_cast<LPARAM>(&info));
    const std::u16string name(Trimmed(info.szName));
    if (name.empty()) continue;
    const int image = ImageList_ReplaceIcon(images, -1, info.hIcon);
    WCHAR numbers[32] = {};
    // The number is the applet's own index, not its row. If applet 1 has no name, applet 2 moves
    // up a row but still carries "(2,1)", so a tap opens the right one.
    swprintf(numbers, 32, u"(%d,%d)", static_cast<int>(i), libraryNumber);
    m_list.InsertItem(static_cast<int>(i), (name + numbers).c_str(), image);
  }
  return TRUE;
}

void CSettingsDlg::OnClickList(NMHDR*, LRESULT* result) {
  *result = 0;
  if (!m_cplProc) return;
  // The dialog alone: the bar was told when the list opened.
  CPasswordDlg gate(this);
  PreparePasswordDialog(m_launcher, gate, GateMode::PasswordOrResponse);
  // Replaces the launcher's password, which the preparation has just set, with the one given to
  // this dialog by its opener.
  gate.m_expectedPassword = m_password;
  if (gate.DoModal() != IDOK) return;
  // Set before the applet is called, so the opening is on record whatever the applet does.
  m_appletOpened = TRUE;
  WithdrawShellAndBar();
  const int selected = m_list.GetNextItem(-1, LVNI_SELECTED);
  const std::u16string text = selected >= 0 ? m_list.GetItemText(selected, 0) : std::u16string();
  m_cplProc(m_hWnd, CPL_DBLCLK, AppletIndexOf(text), 0);
}

void CSettingsDlg::WithdrawShellAndBar() {
  if (HWND bar = FindBarWindow()) {
    SetWindowTextW(bar, u"");
    // Without a title the bar would still offer its menus over the applet;
    // it comes back with the reset that follows.
    PostMessageW(bar, WM_CLOSE, 0, 0);
  }
  // Once the title is blank, a later tap may find no window by this name, hence the check.
  if (HWND shell = FindWindowW(nullptr, u"Kestrum")) SetWindowTextW(shell, u"");
}
