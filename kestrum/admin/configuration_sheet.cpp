#include "admin/configuration_sheet.h"

#include "ce/aygshell.h"
#include "resources/resource_ids.h"

namespace {

constexpr SIZE kToolbarButton{90, 22};
constexpr SIZE kToolbarFace{83, 16};

}  // namespace

CMyPropertySheet::CMyPropertySheet(CWnd* parent) : CPropertySheet(u"Configuration", parent) {}

BOOL CMyPropertySheet::ContinueModal() { return CPropertySheet::ContinueModal() && !m_done; }

BOOL CMyPropertySheet::OnInitDialog() {
  CPropertySheet::OnInitDialog();
  // The toolbar's Ok and Cancel take the place of the caption's "ok".
  SHDoneButton(m_hWnd, SHDB_HIDE);
  m_toolBar.CreateWithStyles(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CCS_TOP);
  m_toolBar.LoadToolBar(static_cast<UINT>(IDR_CONFIG_TOOLBAR));
  m_toolBar.SetSizes(kToolbarButton, kToolbarFace);
  return TRUE;
}

void CMyPropertySheet::DeclareMessageMap(CMessageMap& map) {
  CPropertySheet::DeclareMessageMap(map);
  map.OnCommand(ID_CONFIG_OK, [this] { OnSheetOk(); });
  map.OnCommand(ID_CONFIG_CANCEL, [this] { Finish(IDCANCEL); });
}

void CMyPropertySheet::OnSheetOk() {
  // The page in front has not handed over its controls yet; a refusal keeps
  // the sheet open.
  if (CPropertyPage* page = GetActivePage(); page && page->m_hWnd && !page->UpdateData(TRUE)) return;
  Finish(IDOK);
}

void CMyPropertySheet::Finish(int result) {
  m_done = TRUE;
  EndDialog(result);
}
