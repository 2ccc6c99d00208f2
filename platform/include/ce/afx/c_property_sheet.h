// CPropertySheet: pages as tabs along the bottom of a full-screen Pocket PC
// dialog. Choosing another tab takes the data out of the page that is left;
// the caption's "ok" (IDOK) ends the sheet after the active page let go of
// its data, Cancel ends it without. A page, or the program's own toolbar on
// the sheet, can end the whole sheet with EndDialog. Child windows the
// program places along the top of the sheet (a toolbar) push the pages down.
#pragma once

#include <vector>

#include "ce/afx/c_property_page.h"
#include "ce/afx/c_wnd.h"

class CPropertySheet : public CWnd {
 public:
  explicit CPropertySheet(LPCWSTR caption, CWnd* parent = nullptr, UINT select_page = 0);
  explicit CPropertySheet(UINT caption_id, CWnd* parent = nullptr, UINT select_page = 0);
  ~CPropertySheet() override;

  void AddPage(CPropertyPage* page);
  void RemovePage(int index);
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  CPropertyPage* GetPage(int index) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const { return active_; }
  BOOL SetActivePage(int index);
  BOOL SetActivePage(CPropertyPage* page);
  CWnd* GetTabControl() const;
  void SetTitle(LPCWSTR title);

  // IDOK or IDCANCEL, or what EndDialog was given; -1 when the sheet could
  // not be made.
  virtual INT_PTR DoModal();
  void EndDialog(int result);
  virtual BOOL OnInitDialog();

  BOOL m_bFullScreen = TRUE;

 protected:
  void DeclareMessageMap(CMessageMap& map) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  virtual void OnOK();
  virtual void OnCancel();

 private:
  RECT page_area() const;
  bool activate(int index);
  bool leave_active();
  void layout_pages();

  CString caption_;
  CWnd* parent_ = nullptr;
  std::vector<CPropertyPage*> pages_;
  int start_page_ = 0;
  int active_ = -1;
  HWND tabs_ = nullptr;
};
