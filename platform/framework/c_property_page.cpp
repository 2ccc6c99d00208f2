#include "ce/afx/c_property_page.h"

#include "base/text.h"
#include "ce/afx/c_win_app.h"
#include "controls/controls_room.h"
#include "controls/dialog_layout.h"
#include "framework/framework_state.h"

CPropertyPage::CPropertyPage(UINT template_id, UINT caption_id) : CDialog(template_id), caption_id_(caption_id) {
  m_bFullScreen = FALSE;
}

CString CPropertyPage::caption() const {
  if (caption_id_) return kp::afx::LoadText(caption_id_);
  const kp::res::Dialog* t =
      kp::controls::room().resources().dialog(AfxGetResourceHandle(), static_cast<int>(m_nIDTemplate));
  return t && t->caption ? CString(kp::text::view(t->caption)) : CString();
}

bool CPropertyPage::make(CWnd* sheet, const RECT& area) {
  if (m_hWnd) return true;
  kp::controls::Controls& room = kp::controls::room();
  const kp::res::Dialog* t = room.resources().dialog(AfxGetResourceHandle(), static_cast<int>(m_nIDTemplate));
  if (!t || !sheet || !sheet->m_hWnd) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return false;
  }
  kp::controls::DialogLayout layout = kp::controls::DialogLayout::from_template(*t);
  // A page is a control of its sheet: a child without frame, its controls
  // in the sheet's tab order.
  layout.style = (layout.style & ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_BORDER | WS_DLGFRAME | WS_VISIBLE |
                                                     WS_SYSMENU | DS_MODALFRAME | DS_CENTER)) |
                 WS_CHILD | DS_CONTROL;
  layout.ex_style |= WS_EX_CONTROLPARENT;
  layout.caption.clear();
  // As on the device, the page fills the part of the sheet above its tabs.
  layout.rect = area;
  HWND h = nullptr;
  {
    kp::afx::Creating creating(this);
    h = room.dialogs().create(AfxGetResourceHandle(), layout, sheet->m_hWnd, &kp::afx::dialog_proc,
                              reinterpret_cast<LPARAM>(this));
  }
  return h && m_hWnd == h;
}

BOOL CPropertyPage::OnSetActive() {
  // The first time, the page's OnInitDialog filled the controls already.
  if (shown_before_) UpdateData(FALSE);
  shown_before_ = true;
  return TRUE;
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}
