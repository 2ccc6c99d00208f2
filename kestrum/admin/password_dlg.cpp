/*
 * Runs the password prompt from its first display to the accepted or cancelled end. The caller
 * fills the mode flags and expected password before DoModal; OnInitDialog then draws a challenge,
 * reads the response key and shows the controls the mode needs. OnOK copies the controls into the
 * members, hands them to JudgePasswordEntry and closes only on Accepted, so the rules stay out of
 * this class. The challenge is drawn once per opening and survives failed attempts.
 */
#include "admin/password_dlg.h"

#include "admin/password_check.h"
#include "ce/afx/c_data_exchange.h"
#include "ce/aygshell.h"
#include "ce/kernel.h"
#include "common/config_record.h"
#include "common/response_key_setting.h"
#include "resources/resource_ids.h"

namespace {

// The runtime's random numbers run from 0 to 32767; the challenge keeps
// that range, drawn from the device's random source.
constexpr unsigned kChallengeRange = 0x8000;
// The record holds the new password in 99 characters and a terminator.
constexpr int kPasswordMaxChars = static_cast<int>(ConfigRecord::kPasswordChars) - 1;

int RandomNumber() {
  unsigned char bytes[2] = {};
  CeGenRandom(sizeof bytes, bytes);
  // The range divides the 65536 two-byte values evenly, so the remainder favours no number: bytes
  // 0x34 and 0x92 form 0x9234 and give 0x1234, or 4660.
  return static_cast<int>((bytes[0] | bytes[1] << 8) % kChallengeRange);
}

}  // namespace

CPasswordDlg::CPasswordDlg(CWnd* parent) : CDialog(static_cast<UINT>(IDD_PASSWORD), parent) {}

void CPasswordDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_NEW_PASSWORD, m_newPasswordEdit);
  DDX_Control(dx, IDC_PASSWORD, m_passwordEdit);
  DDX_Text(dx, IDC_PASSWORD, m_password);
  DDX_Text(dx, IDC_PASSWORD_CHALLENGE, m_challenge);
  DDX_Text(dx, IDC_NEW_PASSWORD, m_newPassword);
  DDX_Text(dx, IDC_CONFIRM_PASSWORD, m_confirmPassword);
  DDX_Text(dx, IDC_PASSWORD_CALLER_TEXT, m_callerText);
}

BOOL CPasswordDlg::OnInitDialog() {
  // A small dialog over the launcher, not a full-screen one.
  m_bFullScreen = FALSE;
  CDialog::OnInitDialog();
  NewChallenge();
  m_responseKey = ReadResponseKey();
  if (m_changeMode) {
    for (int id : {IDC_NEW_PASSWORD, IDC_NEW_PASSWORD_LABEL, IDC_CONFIRM_PASSWORD, IDC_CONFIRM_PASSWORD_LABEL})
      if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_SHOW);
  }
  // Must follow NewChallenge, since this copies m_challenge to the screen.
  UpdateData(FALSE);
  // A new password longer than the record's field is never typed.
  m_newPasswordEdit.LimitText(kPasswordMaxChars);
  SendDlgItemMessage(IDC_CONFIRM_PASSWORD, EM_LIMITTEXT, static_cast<WPARAM>(kPasswordMaxChars));
  m_passwordEdit.SetFocus();
  SHSipPreference(m_hWnd, SIP_UP);
  // FALSE tells the dialog manager that focus is already placed; TRUE would let it move focus to
  // its own default control.
  return FALSE;
}

void CPasswordDlg::NewChallenge() {
  m_random1 = RandomNumber();
  m_random2 = RandomNumber();
  const std::string text = ChallengeText(static_cast<std::uint32_t>(m_random1), static_cast<std::uint32_t>(m_random2));
  m_challenge.assign(text.begin(), text.end());
}

void CPasswordDlg::OnOK() {
  UpdateData(TRUE);
  // The entry holds views into the members just filled, so these must stay unchanged until the
  // verdict is reached.
  const PasswordEntry entry{m_password, m_newPassword, m_confirmPassword, m_challenge};
  PasswordRules rules;
  rules.passwordOnly = m_passwordOnly != FALSE;
  rules.changeMode = m_changeMode != FALSE;
  rules.expectedPassword = m_expectedPassword;
  // The pointer reaches into the optional member and stays valid for the call; with no key it is
  // null, which leaves only the password.
  rules.responseKey = m_responseKey ? &*m_responseKey : nullptr;
  switch (JudgePasswordEntry(entry, rules)) {
    case PasswordVerdict::Empty:
      ShowMessage(IDS_PASSWORD_EMPTY);
      return;
    case PasswordVerdict::Incorrect:
      ShowMessage(IDS_PASSWORD_INCORRECT);
      return;
    case PasswordVerdict::WrongNew:
      ShowMessage(IDS_NEW_PASSWORD_WRONG);
      return;
    case PasswordVerdict::Accepted:
      break;
  }
  SHSipPreference(m_hWnd, SIP_DOWN);
  EndDialog(IDOK);
}

void CPasswordDlg::OnCancel() {
  SHSipPreference(m_hWnd, SIP_DOWN);
  EndDialog(IDCANCEL);
}

void CPasswordDlg::ShowMessage(int textId) {
  const CString text = kp::afx::LoadText(static_cast<UINT>(textId));
  MessageBox(text.c_str(), u"Kestrum", MB_OK);
}
