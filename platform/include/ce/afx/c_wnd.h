// CWnd: a window object of the framework. An object is attached to its
// window for the window's life (created by it, or subclassed with
// SubclassWindow / SubclassDlgItem / DDX_Control) and gets its messages
// through WindowProc, which runs the message map. FromHandle gives an
// object for any window, also one of another program (a temporary object
// the framework keeps, which only wraps the handle).
//
// Texts are std::u16string (CString is the same type). Fonts are HFONT.
#pragma once

#include <memory>
#include <string>

#include "ce/afx/c_message_map.h"
#include "ce/afx/c_string.h"
#include "ce/dialogs.h"
#include "ce/gdi.h"
#include "ce/user.h"

class CDataExchange;

class CWnd {
 public:
  CWnd();
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;
  operator HWND() const { return m_hWnd; }

  // The places SetWindowPos puts a window in the z-order.
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;
  HWND GetSafeHwnd() const { return m_hWnd; }

  // The object attached to the window, else a temporary one; null for null.
  static CWnd* FromHandle(HWND hwnd);
  // Only an attached object, or null.
  static CWnd* FromHandlePermanent(HWND hwnd);

  // Attach only records the handle; SubclassWindow also routes the
  // window's messages through this object.
  BOOL Attach(HWND hwnd);
  HWND Detach();
  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();

  // A window of any class; with a class of the framework's own
  // (AfxRegisterWndClass) the object sees WM_CREATE too.
  virtual BOOL CreateEx(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id, LPVOID param = nullptr);
  BOOL Create(LPCWSTR class_name, LPCWSTR window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  virtual BOOL DestroyWindow();

  // --- The window ---
  CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const;
  CWnd* GetParent() const;
  void SetWindowText(LPCWSTR text);
  void SetWindowText(const CString& text) { SetWindowText(text.c_str()); }
  int GetWindowText(LPWSTR buffer, int max) const;
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const;
  void SetDlgItemText(int id, LPCWSTR text);
  int GetDlgItemText(int id, CString& text) const;
  BOOL ShowWindow(int cmd);
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL IsWindowVisible() const;
  void MoveWindow(int x, int y, int cx, int cy, BOOL repaint = TRUE);
  void MoveWindow(const RECT* rect, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags);
  void GetWindowRect(RECT* rect) const;
  void GetClientRect(RECT* rect) const;
  void ScreenToClient(POINT* point) const;
  void ScreenToClient(RECT* rect) const;
  void ClientToScreen(POINT* point) const;
  void ClientToScreen(RECT* rect) const;
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
  void UpdateWindow();
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT swp_flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT swp_flags = 0);
  // Centres on the alternate window, the owner, or else the screen.
  void CenterWindow(CWnd* alternate = nullptr);

  // --- Messages and timers ---
  LRESULT SendMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const;
  LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const;
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse_ms, TIMERPROC proc = nullptr);
  BOOL KillTimer(UINT_PTR id);

  // --- Focus, activation, icons, fonts ---
  BOOL SetForegroundWindow();
  CWnd* SetActiveWindow();
  CWnd* SetFocus();
  static CWnd* GetFocus();
  static CWnd* GetForegroundWindow();
  static CWnd* GetActiveWindow();
  static CWnd* FindWindow(LPCWSTR class_name, LPCWSTR window_name);
  HICON SetIcon(HICON icon, BOOL big);
  HICON GetIcon(BOOL big) const;
  HFONT GetFont() const;
  void SetFont(HFONT font, BOOL redraw = TRUE);
  HDC GetDC();
  int ReleaseDC(HDC dc);
  int MessageBox(LPCWSTR text, LPCWSTR caption = nullptr, UINT type = MB_OK);

  // --- Data exchange between members and controls ---
  // FALSE when a control's value was refused (the user was told).
  BOOL UpdateData(BOOL save_and_validate = TRUE);

  // --- Modal loops ---
  virtual BOOL ContinueModal();
  virtual void EndModalLoop(int result);

  virtual BOOL PreTranslateMessage(MSG* msg);

 protected:
  // The map is built on the first message; add entries after the base's.
  virtual void DeclareMessageMap(CMessageMap& map);
  // Every message of the window: the map, then DefWindowProc.
  virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);
  // The window's own handling: the procedure it had before this object, or
  // the system default.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam);
  // The current message, to DefWindowProc.
  LRESULT Default();
  // WM_COMMAND: reflection to the control, then the map. TRUE when handled.
  virtual BOOL OnCommand(WPARAM wparam, LPARAM lparam);
  virtual BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result);
  // A notification of this control, reflected by its parent.
  virtual BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
  virtual void PreSubclassWindow();
  // After the window is gone and the object detached.
  virtual void PostNcDestroy();
  virtual void DoDataExchange(CDataExchange* dx);

  // The default handlers, for overriding handlers that pass on.
  void OnActivate(UINT state, CWnd* other, BOOL minimized);
  void OnSettingChange(UINT flags, LPCWSTR section);
  void OnClose();
  void OnTimer(UINT_PTR id);
  void OnPaint();
  BOOL OnCopyData(CWnd* from, COPYDATASTRUCT* data);
  void OnDestroy();

  int RunModalLoop();
  void continue_modal_flag(bool on) { continue_modal_ = on; }
  int modal_result_ = -1;

 private:
  friend struct AfxWindowDispatch;
  struct Place {};
  CWnd(Place, HWND where) : m_hWnd(where), place_(true) {}
  const CMessageMap& message_map();
  LRESULT dispatch_map(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);

  WNDPROC super_ = nullptr;  // the procedure before this object's
  bool subclassed_ = false;
  bool continue_modal_ = false;
  std::unique_ptr<CMessageMap> map_;
  MSG current_{};
  bool place_ = false;  // one of the z-order places, not a window
};

// Registers a window class whose windows go through the framework; returns
// its name (kept for the process).
LPCWSTR AfxRegisterWndClass(UINT class_style, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                            HICON icon = nullptr);
