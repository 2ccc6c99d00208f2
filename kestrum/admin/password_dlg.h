// The one dialog every administrator command runs ("Lockword", template
// 177): the password, or in the gate's second mode the response code to the
// challenge it shows; in change mode also the new password twice. A wrong
// entry is answered with a message and the dialog stays open, as it is, for
// another try; only an accepted entry ends it with OK.
#pragma once

#include <optional>

#include "ce/afx/c_dialog.h"
#include "ce/afx/c_edit.h"
#include "ce/afx/c_string.h"
#include "common/response_code.h"

class CPasswordDlg : public CDialog {
 public:
  explicit CPasswordDlg(CWnd* parent = nullptr);

  // Set by the caller before every DoModal.
  BOOL m_passwordOnly = TRUE;
  BOOL m_changeMode = FALSE;
  CString m_expectedPassword;  // the record's password: its hash, or itself in an older record

  CEdit m_newPasswordEdit;
  CEdit m_passwordEdit;
  CString m_password;
  CString m_challenge;
  CString m_newPassword;
  CString m_confirmPassword;
  CString m_callerText;  // some callers put the installation root here; nothing reads it
  int m_random1 = 0;
  int m_random2 = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void NewChallenge();
  void ShowMessage(int textId);

  std::optional<ResponseKey> m_responseKey;
};
