// Dialog data exchange: DoDataExchange moves members into the controls
// (UpdateData(FALSE)) or the controls' values into the members
// (UpdateData(TRUE)), where a refused value tells the user, puts the focus
// on the control and makes UpdateData return FALSE.
#pragma once

#include "ce/afx/c_string.h"
#include "ce/user.h"

class CWnd;

// Thrown by Fail to end an exchange; UpdateData catches it.
class CUserException {};

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL save_and_validate) : m_pDlgWnd(dialog), m_bSaveAndValidate(save_and_validate) {}

  CWnd* m_pDlgWnd;
  BOOL m_bSaveAndValidate;

  // The control with that id (remembered for Fail); a missing control ends
  // the exchange.
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id) { return PrepareCtrl(id); }
  [[noreturn]] void Fail();
  HWND last_control() const { return last_control_; }

 private:
  HWND last_control_ = nullptr;
};

// Texts and numbers in edits (or any window text).
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
// A check box: 0 unchecked, 1 checked, 2 indeterminate.
void DDX_Check(CDataExchange* dx, int id, int& value);
// The radio group that starts at `id` (the control with WS_GROUP): the
// position of the checked one, -1 when none is.
void DDX_Radio(CDataExchange* dx, int id, int& value);
// Attaches the object to the control the first time (subclassing it).
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

// Validation: a text longer than `count` is refused; loading also limits the edit.
void DDV_MaxChars(CDataExchange* dx, const CString& value, int count);
void DDV_MinMaxInt(CDataExchange* dx, int value, int min, int max);
