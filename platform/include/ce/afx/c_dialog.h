// CDialog: a dialog from a template of the program's resources, modal
// (DoModal) or modeless (Create, also as a child of another program's
// window).
//
// On the Pocket PC a dialog is full screen: between the 26-pixel task bar
// and its menu bar at the bottom, with the "ok" button in its caption. The
// flag is m_bFullScreen (set at construction); a dialog that clears it
// before the base OnInitDialog runs keeps its template's size and place.
// Every top-level dialog gets an empty menu bar, m_pWndEmptyCB, which it may
// fill (LoadToolBar...) or hide; a command bar the dialog makes itself
// takes its place.
#pragma once

#include <memory>

#include "ce/afx/c_ce_command_bar.h"
#include "ce/afx/c_wnd.h"

class CDialog : public CWnd {
 public:
  CDialog() = default;
  explicit CDialog(UINT template_id, CWnd* parent = nullptr);
  explicit CDialog(LPCWSTR template_name, CWnd* parent = nullptr);
  ~CDialog() override;

  // IDOK, IDCANCEL or what EndDialog was given; -1 when the dialog could
  // not be made.
  virtual INT_PTR DoModal();
  // Modeless. A WS_CHILD template makes a child of the parent, which may
  // be a window of another program.
  BOOL Create(UINT template_id, CWnd* parent = nullptr);
  BOOL Create(LPCWSTR template_name, CWnd* parent = nullptr);
  // Ends the modal loop with the result (a modeless dialog is hidden).
  void EndDialog(int result);

  virtual BOOL OnInitDialog();
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* control);
  void SetDefID(UINT id);
  DWORD GetDefID() const;

  BOOL m_bFullScreen = TRUE;
  CCeCommandBar* m_pWndEmptyCB = nullptr;

 protected:
  // UpdateData(TRUE), then EndDialog(IDOK) when it succeeded.
  virtual void OnOK();
  virtual void OnCancel();
  void DeclareMessageMap(CMessageMap& map) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  // Puts a full-screen dialog back between the task bar and its menu bar,
  // after the screen has turned.
  void FitToScreen() { go_full_screen(); }

  // Where the dialog is made from; the page and sheet classes lay
  // themselves out.
  virtual bool make_window(HWND owner, bool modal);
  UINT m_nIDTemplate = 0;
  CString m_lpszTemplateName;
  CWnd* m_pParentWnd = nullptr;

 private:
  void go_full_screen();
  std::unique_ptr<CCeCommandBar> empty_bar_;
};
