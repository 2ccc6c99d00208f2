// CPropertyPage: one page of a property sheet, a child dialog made from its
// template the first time its tab is chosen. Leaving the page takes its
// controls' values into its members (OnKillActive); a page that was never
// shown is never made, so its members keep what they were given.
#pragma once

#include "ce/afx/c_dialog.h"

class CPropertySheet;

class CPropertyPage : public CDialog {
 public:
  // The tab shows the template's caption, or the string `caption_id`.
  explicit CPropertyPage(UINT template_id, UINT caption_id = 0);

  // The page is being shown; FALSE keeps the sheet on the page it was on.
  virtual BOOL OnSetActive();
  // The page is being left: UpdateData(TRUE). FALSE keeps it shown.
  virtual BOOL OnKillActive();
  // The sheet ended with OK or Cancel (pages that were made only).
  void OnOK() override;
  void OnCancel() override;

  CString caption() const;
  bool made() const { return m_hWnd != nullptr; }

 private:
  friend class CPropertySheet;
  bool make(CWnd* sheet, const RECT& area);
  UINT caption_id_ = 0;
  bool shown_before_ = false;
};
