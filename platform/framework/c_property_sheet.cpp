/*
 * Runs a set of dialog pages inside one modal window with a row of tabs at the bottom. DoModal
 * creates the window, OnInitDialog adds the tabs and shows the starting page, and OnOK or OnCancel
 * ends the run through EndDialog. A page gets its window only when activate first brings it up. A
 * switch by tab or by SetActivePage first asks leave_active, where the page in front can refuse.
 * The same index serves pages_, active_ and the tabs, so the three must stay in step.
 */
#include "ce/afx/c_property_sheet.h"

#include <algorithm>

#include "ce/afx/c_win_app.h"
#include "ce/menubar.h"
#include "ce/tabs.h"
#include "controls/controls_room.h"
#include "controls/dialog_layout.h"
#include "framework/framework_state.h"
#include "user/metrics.h"

namespace {

constexpr UINT kTabId = 0x3020;

// A modal window needs a top-level owner, so this climbs from a child to the first window without
// WS_CHILD, or to null if the chain ends.
HWND top_level_of(HWND h) {
  while (h && (GetWindowLongW(h, GWL_STYLE) & WS_CHILD)) h = GetParent(h);
  return h;
}

}  // namespace

CPropertySheet::CPropertySheet(LPCWSTR caption, CWnd* parent, UINT select_page)
    : caption_(caption ? caption : u""), parent_(parent), start_page_(static_cast<int>(select_page)) {}

CPropertySheet::CPropertySheet(UINT caption_id, CWnd* parent, UINT select_page)
    : caption_(kp::afx::LoadText(caption_id)), parent_(parent), start_page_(static_cast<int>(select_page)) {}

CPropertySheet::~CPropertySheet() = default;

void CPropertySheet::AddPage(CPropertyPage* page) {
  if (!page) return;
  // Only the pointer is kept and no method here deletes it, so the page must live as long as the
  // sheet uses it.
  pages_.push_back(page);
  // Before the tab control exists the page is just recorded; OnInitDialog inserts its tab later.
  if (tabs_) {
    const CString text = page->caption();
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPWSTR>(text.c_str());
    ::SendMessageW(tabs_, TCM_INSERTITEMW, pages_.size() - 1, reinterpret_cast<LPARAM>(&item));
  }
}

// The page is not asked through OnKillActive, so it cannot refuse and its data is not collected.
void CPropertySheet::RemovePage(int index) {
  if (index < 0 || index >= GetPageCount()) return;
  CPropertyPage* page = pages_[static_cast<std::size_t>(index)];
  if (index == active_) {
    active_ = -1;
    if (page->m_hWnd) ::ShowWindow(page->m_hWnd, SW_HIDE);
  } else if (index < active_) {
    // Later pages move down by one: with page 2 in front, removing page 0 makes it page 1.
    --active_;
  }
  if (page->m_hWnd) page->DestroyWindow();
  pages_.erase(pages_.begin() + index);
  if (tabs_) {
    ::SendMessageW(tabs_, TCM_DELETEITEM, static_cast<WPARAM>(index), 0);
    if (active_ < 0 && !pages_.empty()) activate(0);
  }
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(active_ >= 0 ? active_ : start_page_); }

CWnd* CPropertySheet::GetTabControl() const { return FromHandle(tabs_); }

void CPropertySheet::SetTitle(LPCWSTR title) {
  caption_ = title ? title : u"";
  if (m_hWnd) SetWindowText(caption_.c_str());
}

BOOL CPropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
  if (!m_hWnd) {
    // With no window there is nothing to switch; OnInitDialog starts from this index.
    start_page_ = index;
    return TRUE;
  }
  if (index == active_) return TRUE;
  if (!leave_active()) return FALSE;
  return activate(index) ? TRUE : FALSE;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* page) {
  const auto it = std::find(pages_.begin(), pages_.end(), page);
  return it == pages_.end() ? FALSE : SetActivePage(static_cast<int>(it - pages_.begin()));
}

RECT CPropertySheet::page_area() const {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  RECT area{0, 0, client.right, client.bottom - TAB_ROW_HEIGHT};
  // What the program placed along the top (its toolbar) stays above the pages.
  for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    // The sheet itself may not show yet: the window's own style decides.
    if (c == tabs_ || !(::GetWindowLongW(c, GWL_STYLE) & WS_VISIBLE)) continue;
    if (std::any_of(pages_.begin(), pages_.end(), [c](const CPropertyPage* p) { return p->m_hWnd == c; })) continue;
    RECT r{};
    ::GetWindowRect(c, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    // Only a window that touches the top edge pushes the pages down. A toolbar from 0 to 26 moves
    // area.top to 26; a window that starts at 40 changes nothing.
    if (r.top <= 0 && r.bottom > area.top) area.top = r.bottom;
  }
  return area;
}

void CPropertySheet::layout_pages() {
  const RECT area = page_area();
  for (CPropertyPage* p : pages_)
    if (p->m_hWnd)
      ::SetWindowPos(p->m_hWnd, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CPropertySheet::activate(int index) {
  CPropertyPage* page = GetPage(index);
  if (!page) return false;
  // The window must exist before OnSetActive, which may fill the page's controls.
  if (!page->made() && !page->make(this, page_area())) return false;
  // A refusal returns before any page is hidden or active_ changes.
  if (!page->OnSetActive()) return false;
  for (CPropertyPage* other : pages_)
    if (other != page && other->m_hWnd) ::ShowWindow(other->m_hWnd, SW_HIDE);
  ::ShowWindow(page->m_hWnd, SW_SHOWNA);
  active_ = index;
  // A switch made by the program has to move the tab as well. TCM_SETCURSEL sends no
  // TCN_SELCHANGING or TCN_SELCHANGE, so this does not lead back here.
  if (tabs_ && ::SendMessageW(tabs_, TCM_GETCURSEL, 0, 0) != index) ::SendMessageW(tabs_, TCM_SETCURSEL, index, 0);
  if (::GetForegroundWindow() == m_hWnd) {
    if (HWND first = ::GetNextDlgTabItem(page->m_hWnd, nullptr, FALSE)) ::SetFocus(first);
  }
  return true;
}

// True means the switch may go on, also when no page is in front. active_ keeps the old index,
// which TCN_SELCHANGE needs to go back.
bool CPropertySheet::leave_active() {
  CPropertyPage* page = GetPage(active_);
  if (!page || !page->m_hWnd) return true;
  if (!page->OnKillActive()) return false;
  ::ShowWindow(page->m_hWnd, SW_HIDE);
  return true;
}

INT_PTR CPropertySheet::DoModal() {
  if (m_hWnd || pages_.empty()) return -1;
  HWND owner = parent_ ? top_level_of(parent_->m_hWnd) : nullptr;
  // Without a usable parent the main window becomes the owner, unless the sheet is that window: it
  // cannot own itself.
  if (!owner) {
    CWnd* main = AfxGetMainWnd();
    if (main && main != this && main->m_hWnd) owner = top_level_of(main->m_hWnd);
  }
  kp::controls::DialogLayout layout;
  layout.caption = caption_;
  layout.style = WS_POPUP | WS_CAPTION | DS_SETFONT;
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  // The last two fields are the right and bottom edges, not a size.
  layout.rect = RECT{0, kp::user::metrics::kTaskBarHeight, width, height - MENUBAR_HEIGHT};
  // Results of an earlier run are cleared, so the same sheet object can be shown again.
  active_ = -1;
  modal_result_ = -1;
  continue_modal_flag(true);
  HWND h = nullptr;
  {
    kp::afx::Creating creating(this);
    h = kp::controls::room().dialogs().create(AfxGetResourceHandle(), layout, owner, &kp::afx::dialog_proc,
                                              reinterpret_cast<LPARAM>(this));
  }
  if (!h || m_hWnd != h) {
    continue_modal_flag(false);
    return -1;
  }
  const INT_PTR r = kp::controls::room().dialogs().run_modal(h, owner, [this] { return ContinueModal(); });
  continue_modal_flag(false);
  // Once these are cleared, AddPage only records pages and GetActivePage falls back to
  // start_page_.
  tabs_ = nullptr;
  active_ = -1;
  return r != -1 ? r : modal_result_;
}

void CPropertySheet::EndDialog(int result) {
  EndModalLoop(result);
  if (m_hWnd) ::EndDialog(m_hWnd, result);
}

BOOL CPropertySheet::OnInitDialog() {
  HWND bar = SHFindMenuBar(m_hWnd);
  if (!bar) bar = kp::controls::room().menu_bars().create(m_hWnd, 0);
  if (m_bFullScreen) {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    const int top = kp::user::metrics::kTaskBarHeight;
    ::SetWindowPos(m_hWnd, nullptr, 0, top, width, (bar ? height - MENUBAR_HEIGHT : height) - top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ModifyStyleEx(0, WS_EX_CAPTIONOKBTN, SWP_FRAMECHANGED);
  }
  // Read after any resize above, as the tab row sits on the bottom edge of the final client area.
  RECT client{};
  GetClientRect(&client);
  tabs_ = ::CreateWindowExW(0, WC_TABCONTROLW, u"", WS_CHILD | WS_VISIBLE | TCS_BOTTOM, 0,
                            client.bottom - TAB_ROW_HEIGHT, client.right, TAB_ROW_HEIGHT, m_hWnd,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kTabId)), AfxGetInstanceHandle(), nullptr);
  ::SendMessageW(tabs_, WM_SETFONT, reinterpret_cast<WPARAM>(GetFont()), FALSE);
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    const CString text = pages_[i]->caption();
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPWSTR>(text.c_str());
    ::SendMessageW(tabs_, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  // DoModal refuses an empty sheet, so the upper bound is at least 0. With 3 pages a start of 5
  // becomes 2; if that page cannot open, page 0 is tried.
  if (!activate(std::clamp(start_page_, 0, GetPageCount() - 1))) activate(0);
  return TRUE;
}

void CPropertySheet::OnOK() {
  // The page in front gives up its data first; a refusal keeps the sheet.
  if (CPropertyPage* page = GetPage(active_); page && page->m_hWnd && !page->OnKillActive()) return;
  // Pages that were never opened have no window and get no OnOK.
  for (CPropertyPage* p : pages_)
    if (p->m_hWnd) p->OnOK();
  EndDialog(IDOK);
}

void CPropertySheet::OnCancel() {
  for (CPropertyPage* p : pages_)
    if (p->m_hWnd) p->OnCancel();
  EndDialog(IDCANCEL);
}

void CPropertySheet::DeclareMessageMap(CMessageMap& map) {
  // The base registers first because the map prefers its newest entries: those added below then
  // win over CWnd's.
  CWnd::DeclareMessageMap(map);
  map.OnCommand(IDOK, [this] { OnOK(); });
  map.OnCommand(IDCANCEL, [this] { OnCancel(); });
  // The tab control takes TRUE as a veto, so the answer of leave_active is turned round.
  map.OnNotify(static_cast<UINT>(TCN_SELCHANGING), kTabId,
               [this](NMHDR*, LRESULT* result) { *result = leave_active() ? FALSE : TRUE; });
  map.OnNotify(static_cast<UINT>(TCN_SELCHANGE), kTabId, [this](NMHDR*, LRESULT*) {
    // The control has moved its selection by now, while active_ is still the old page. If the new
    // page refuses, activate(was) shows the old one again and moves the tab back.
    const int was = active_;
    const int now = static_cast<int>(::SendMessageW(tabs_, TCM_GETCURSEL, 0, 0));
    if (!activate(now) && was >= 0) activate(was);
  });
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
  if (message == WM_INITDIALOG) {
    const BOOL r = OnInitDialog();
    // The program may have put its toolbar along the top meanwhile.
    layout_pages();
    return r;
  }
  return CWnd::WindowProc(message, wp, lp);
}
