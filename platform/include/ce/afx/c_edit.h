// CEdit: the single-line edit.
#pragma once

#include "ce/afx/c_wnd.h"

// Forwards edit operations to the window held through CWnd; LimitText passes its max to
// SetLimitText as a UINT, so a negative one arrives as a huge limit.
class CEdit : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void SetSel(int start, int end, BOOL no_scroll = FALSE);
  void GetSel(int& start, int& end) const;
  DWORD GetSel() const;
  void ReplaceSel(LPCWSTR text, BOOL can_undo = FALSE);
  void SetLimitText(UINT max);
  void LimitText(int max = 0) { SetLimitText(static_cast<UINT>(max)); }
  UINT GetLimitText() const;
  void SetPasswordChar(WCHAR c);
  WCHAR GetPasswordChar() const;
  BOOL SetReadOnly(BOOL read_only = TRUE);
};
