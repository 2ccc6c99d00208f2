// The configuration sheet, "Configuration": three pages under a toolbar of
// Ok and Cancel, which end the sheet in place of the caption's "ok".
#pragma once

#include "ce/afx/c_property_sheet.h"
#include "ce/afx/c_tool_bar.h"

class CMyPropertySheet : public CPropertySheet {
 public:
  explicit CMyPropertySheet(CWnd* parent = nullptr);

  // Ends the sheet with IDOK or IDCANCEL; the toolbar's buttons and page
  // 1's own come here.
  void Finish(int result);

  CToolBar m_toolBar;
  BOOL m_done = FALSE;

 protected:
  BOOL ContinueModal() override;
  BOOL OnInitDialog() override;
  void DeclareMessageMap(CMessageMap& map) override;

 private:
  void OnSheetOk();
};
