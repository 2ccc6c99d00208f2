/*
 * Runs dialogs from templates, modal or modeless. Both ways go through make_window, which lays out
 * the template and ties the new window to this object; DoModal then runs a loop until the dialog
 * ends. OnInitDialog fills the controls from the variables, and OnOK reads them back before
 * closing.
 */
#include "ce/afx/c_dialog.h"

#include "ce/afx/c_win_app.h"
#include "ce/menubar.h"
#include "controls/controls_room.h"
#include "controls/dialog_layout.h"
#include "framework/framework_state.h"
#include "user/metrics.h"

namespace {

// Climbs from a child window to the first one without WS_CHILD; null stays null.
HWND top_level_of(HWND h) {
  while (h && (GetWindowLongW(h, GWL_STYLE) & WS_CHILD)) h = GetParent(h);
  return h;
}

}  // namespace

CDialog::CDialog(UINT template_id, CWnd* parent) : m_nIDTemplate(template_id), m_pParentWnd(parent) {}

CDialog::CDialog(LPCWSTR template_name, CWnd* parent) : m_pParentWnd(parent) {
  if (auto n = kp::controls::ResourceStore::number_of(template_name))
    m_nIDTemplate = static_cast<UINT>(*n);
  else if (template_name)
    m_lpszTemplateName = template_name;
}

CDialog::~CDialog() = default;

bool CDialog::make_window(HWND owner, bool modal) {
  kp::controls::Controls& room = kp::controls::room();
  const kp::res::Dialog* t = room.resources().dialog(AfxGetResourceHandle(), static_cast<int>(m_nIDTemplate));
  if (!t) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return false;
  }
  kp::controls::DialogLayout layout = kp::controls::DialogLayout::from_template(*t);
  // A modal dialog has to stand on its own, so a template made as a child is turned into a popup.
  if (modal) {
    layout.style &= ~static_cast<DWORD>(WS_CHILD);
    layout.style |= WS_POPUP;
  }
  HWND h = nullptr;
  {
    // Scoped to the create call alone, so that it names this object just while its window is being
    // made.
    kp::afx::Creating creating(this);
    h = room.dialogs().create(AfxGetResourceHandle(), layout, owner, &kp::afx::dialog_proc,
                              reinterpret_cast<LPARAM>(this));
  }
  // A handle is not enough: the window must also have been attached to this object.
  return h && m_hWnd == h;
}

INT_PTR CDialog::DoModal() {
  // An object that already has a window cannot be run again, and -1 reports it.
  if (m_hWnd) return -1;
  HWND owner = m_pParentWnd ? top_level_of(m_pParentWnd->m_hWnd) : nullptr;
  if (!owner) {
    // The program's main window owns its dialogs, unless this is it.
    CWnd* main = AfxGetMainWnd();
    if (main && main != this && main->m_hWnd) owner = top_level_of(main->m_hWnd);
  }
  modal_result_ = -1;
  // Raised before the window is made, and lowered both when creation fails and when the loop ends.
  continue_modal_flag(true);
  if (!make_window(owner, true)) {
    continue_modal_flag(false);
    return -1;
  }
  const INT_PTR r =
      kp::controls::room().dialogs().run_modal(m_hWnd, owner, [this] { return ContinueModal(); });
  continue_modal_flag(false);
  // The loop's own result comes first; -1 falls back on modal_result_, which was set to -1 above
  // before anything ran.
  return r != -1 ? r : modal_result_;
}

BOOL CDialog::Create(UINT template_id, CWnd* parent) {
  if (m_hWnd) return FALSE;
  m_nIDTemplate = template_id;
  m_pParentWnd = parent;
  return make_window(parent ? parent->m_hWnd : nullptr, false) ? TRUE : FALSE;
}

// Takes names that stand for a number; another name fails without making a window.
BOOL CDialog::Create(LPCWSTR template_name, CWnd* parent) {
  auto n = kp::controls::ResourceStore::number_of(template_name);
  if (!n) return FALSE;
  return Create(static_cast<UINT>(*n), parent);
}

// The modal loop is told first, and this works even without a window; the window is ended if there
// is one.
void CDialog::EndDialog(int result) {
  EndModalLoop(result);
  if (m_hWnd) ::EndDialog(m_hWnd, result);
}

void CDialog::go_full_screen() {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  const int top = kp::user::metrics::kTaskBarHeight;
  // A menu bar shortens the dialog from below. On a screen 320 high with both bars 26 high, it
  // would run from 26 to 294, a height of 268.
  const int bottom = SHFindMenuBar(m_hWnd) ? height - MENUBAR_HEIGHT : height;
  ::SetWindowPos(m_hWnd, nullptr, 0, top, width, bottom - top, SWP_NOZORDER | SWP_NOACTIVATE);
  // SWP_FRAMECHANGED makes the window work out its frame anew with the OK button in it.
  ModifyStyleEx(0, WS_EX_CAPTIONOKBTN, SWP_FRAMECHANGED);
}

BOOL CDialog::OnInitDialog() {
  if (!(GetStyle() & WS_CHILD)) {
    if (!empty_bar_) empty_bar_ = std::make_unique<CCeCommandBar>();
    // Comes before go_full_screen, which looks for the menu bar to find its lower edge. A bar that
    // still has its window is reused.
    if (!empty_bar_->m_hWnd) empty_bar_->Create(this);
    m_pWndEmptyCB = empty_bar_.get();
    if (m_bFullScreen) go_full_screen();
  }
  UpdateData(FALSE);
  // TRUE leaves the first focus to the dialog manager.
  return TRUE;
}

void CDialog::OnOK() {
  // A failed check keeps the dialog open for the user to correct the entry.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::NextDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* control) {
  // With TRUE in lParam, wParam is the control's handle; in the two calls above it is a direction,
  // 0 for next and 1 for previous.
  if (control) ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), TRUE);
}
void CDialog::SetDefID(UINT id) { ::SendMessageW(m_hWnd, DM_SETDEFID, id, 0); }
// The low word is the identifier; the high word is DC_HASDEFID when there is a default button.
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessageW(m_hWnd, DM_GETDEFID, 0, 0)); }

void CDialog::DeclareMessageMap(CMessageMap& map) {
  CWnd::DeclareMessageMap(map);
  map.OnCommand(IDOK, [this] { OnOK(); });
  map.OnCommand(IDCANCEL, [this] { OnCancel(); });
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
  if (message == WM_INITDIALOG) return OnInitDialog();
  return CWnd::WindowProc(message, wp, lp);
}
