/*
 * Binds window handles to CWnd objects and routes the windows' messages through them. A window is
 * bound while it is being made, through the creating slot that window_proc and dialog_proc
 * consume, or later by SubclassWindow. After that window_proc finds the object in the process's
 * permanent map, AfxWindowDispatch::run records the message in it, and WindowProc tries command,
 * notification and reflection handlers, then the message map, then the procedure the window had
 * before. The permanent map, m_hWnd, super_ and subclassed_ describe one binding and have to
 * change together. Code that reaches state() must run on a device thread.
 */
#include "ce/afx/c_wnd.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "ce/afx/c_data_exchange.h"
#include "ce/afx/c_win_app.h"
#include "framework/framework_state.h"
#include "kernel/kernel.h"

namespace kp::afx {

// Throws when there is no current process, so code that may run during teardown has to use
// state_if_any instead.
FrameworkState& state() {
  kernel::Process* p = kernel::current_process();
  if (!p) throw std::logic_error("the framework's objects live on device threads");
  return p->local<FrameworkState>();
}

FrameworkState* state_if_any() {
  kernel::Process* p = kernel::current_process();
  return p ? &p->local<FrameworkState>() : nullptr;
}

}  // namespace kp::afx

using kp::afx::state;

// Runs a message through its window's object.
struct AfxWindowDispatch {
  static LRESULT run(CWnd* w, HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
    // Handlers can send further messages to the same window, which re-enters here. Saving and
    // restoring current_ lets Default() in the outer handler still pass on the outer message.
    const MSG saved = w->current_;
    w->current_ = MSG{hwnd, message, wp, lp, 0, {0, 0}};
    const LRESULT r = w->WindowProc(message, wp, lp);
    w->current_ = saved;
    // The last message of a window: the binding is undone only after WindowProc has run, so
    // handlers still see a valid m_hWnd during WM_NCDESTROY.
    if (message == WM_NCDESTROY) {
      auto& s = state();
      // The entry goes only if it still names this object; a handler may have detached it or bound
      // the handle to another one meanwhile.
      if (auto it = s.permanent.find(hwnd); it != s.permanent.end() && it->second == w) s.permanent.erase(it);
      w->m_hWnd = nullptr;
      w->super_ = nullptr;
      w->subclassed_ = false;
      // A program whose main window is gone has nothing more to run.
      if (s.app && s.app->m_pMainWnd == w) PostQuitMessage(0);
      // Comes last because an override may delete the object. Nothing below, nor in window_proc,
      // touches w again.
      w->PostNcDestroy();
    }
    return r;
  }
  // Binds a window that already uses window_proc, so no procedure is swapped here; super only says
  // where unhandled messages go.
  static void adopt(CWnd* w, HWND hwnd, WNDPROC super) {
    state().permanent[hwnd] = w;
    w->m_hWnd = hwnd;
    w->super_ = super;
    w->subclassed_ = true;
  }
};

namespace kp::afx {

// Messages of a window without an object fall to DefWindowProcW, for example after its object has
// been detached.
LRESULT window_proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
  auto& s = state();
  CWnd* w = nullptr;
  if (auto it = s.permanent.find(hwnd); it != s.permanent.end()) w = it->second;
  if (!w && s.creating) {
    // The first message of a window of one of the framework's classes.
    w = s.creating;
    // Cleared before the message is handled: a handler of this window may create others, and their
    // first messages must not claim the same object.
    s.creating = nullptr;
    AfxWindowDispatch::adopt(w, hwnd, &DefWindowProcW);
  }
  if (!w) return DefWindowProcW(hwnd, message, wp, lp);
  return AfxWindowDispatch::run(w, hwnd, message, wp, lp);
}

// Serves only to bind the dialog. SubclassWindow puts window_proc in front of the dialog's own
// window procedure, which becomes super_ and gets what the object leaves unhandled.
INT_PTR dialog_proc(HWND hwnd, UINT, WPARAM, LPARAM) {
  auto& s = state();
  if (s.creating && !s.permanent.count(hwnd)) {
    // The dialog's first message: from now on its messages go through its object.
    CWnd* w = s.creating;
    // Emptied first, so that messages sent while the dialog is being subclassed don't come back
    // into this branch.
    s.creating = nullptr;
    w->SubclassWindow(hwnd);
  }
  // The object handles what it wants in WindowProc; the rest is the
  // dialog manager's default.
  return FALSE;
}

}  // namespace kp::afx

CWnd::CWnd() = default;

// These four hold special z-order values for SetWindowPos, not real windows. The Place constructor
// marks them through place_, and the destructor then leaves them alone.
const CWnd CWnd::wndTop{CWnd::Place{}, HWND_TOP};
const CWnd CWnd::wndBottom{CWnd::Place{}, HWND_BOTTOM};
const CWnd CWnd::wndTopMost{CWnd::Place{}, HWND_TOPMOST};
const CWnd CWnd::wndNoTopMost{CWnd::Place{}, HWND_NOTOPMOST};

// Uses state_if_any because a destructor must not throw. A temporary wrapper has a handle but no
// entry in the permanent map, so its end doesn't affect the window.
CWnd::~CWnd() {
  if (!m_hWnd || place_) return;
  kp::afx::FrameworkState* found = kp::afx::state_if_any();
  if (!found) return;
  auto& s = *found;
  if (auto it = s.permanent.find(m_hWnd); it != s.permanent.end() && it->second == this) {
    // The window must not outlive its object.
    HWND h = m_hWnd;
    // A subclassed window is destroyed with its object; one that was merely attached is forgotten
    // and lives on.
    if (subclassed_ && super_) {
      // The old procedure goes back and the entry is erased before DestroyWindow, so the messages
      // of the destruction don't reach an object that is already being destructed.
      SetWindowLongW(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(super_));
      s.permanent.erase(it);
      m_hWnd = nullptr;
      ::DestroyWindow(h);
    } else {
      s.permanent.erase(it);
      m_hWnd = nullptr;
    }
  }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto& s = state();
  auto it = s.permanent.find(hwnd);
  return it == s.permanent.end() ? nullptr : it->second;
}

// Prefers the bound object and otherwise makes a wrapper owned by the temporary map. Don't keep
// such a pointer: Attach or SubclassWindow on the same handle deletes the wrapper, and so does a
// later call here once the window is gone.
CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  if (CWnd* w = FromHandlePermanent(hwnd)) return w;
  auto& s = state();
  if (auto it = s.temporary.find(hwnd); it != s.temporary.end()) return it->second.get();
  // Wrappers of windows that are gone are dropped as new ones come.
  std::erase_if(s.temporary, [](const auto& e) { return !::IsWindow(e.first); });
  auto w = std::make_unique<CWnd>();
  w->m_hWnd = hwnd;
  CWnd* raw = w.get();
  s.temporary.emplace(hwnd, std::move(w));
  return raw;
}

// Binds the handle without changing the window's procedure, so lookups find this object but
// messages don't pass through it. An object holds one window at a time and a window has one
// permanent object; a second binding on either side is refused.
BOOL CWnd::Attach(HWND hwnd) {
  if (!hwnd || m_hWnd || FromHandlePermanent(hwnd)) return FALSE;
  state().permanent[hwnd] = this;
  state().temporary.erase(hwnd);
  m_hWnd = hwnd;
  return TRUE;
}

// Gives the window up without destroying it. The handle is copied first because UnsubclassWindow
// clears m_hWnd and the map entry itself; the lookup below then matters only for windows that were
// just attached.
HWND CWnd::Detach() {
  HWND h = m_hWnd;
  if (!h) return nullptr;
  if (subclassed_) UnsubclassWindow();
  auto& s = state();
  if (auto it = s.permanent.find(h); it != s.permanent.end() && it->second == this) s.permanent.erase(it);
  m_hWnd = nullptr;
  return h;
}

// Takes over an existing window by swapping its procedure for window_proc and keeping the old one
// in super_. It fails for a dead window, for one that has a permanent object, and for an object
// that already has a window.
BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (!hwnd || !::IsWindow(hwnd) || m_hWnd || FromHandlePermanent(hwnd)) return FALSE;
  state().temporary.erase(hwnd);
  state().permanent[hwnd] = this;
  m_hWnd = hwnd;
  // Runs with m_hWnd set but the old procedure still in place, so an override can use the window
  // before its messages are routed here.
  PreSubclassWindow();
  const LONG_PTR old = SetWindowLongW(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&kp::afx::window_proc));
  // A null old procedure means the swap failed, so the binding made above is taken back.
  if (!old) {
    state().permanent.erase(hwnd);
    m_hWnd = nullptr;
    return FALSE;
  }
  super_ = reinterpret_cast<WNDPROC>(old);
  // A window of a framework class already has window_proc as its procedure. Keeping that as super_
  // would send unhandled messages back here without end, so they go to the system default.
  if (super_ == &kp::afx::window_proc) super_ = &DefWindowProcW;
  subclassed_ = true;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  if (!parent || !parent->m_hWnd) return FALSE;
  HWND c = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
  return c ? SubclassWindow(c) : FALSE;
}

// Restores the former procedure and drops the binding, and returns the handle because m_hWnd is
// null afterwards. An attached window that was never subclassed gives null and stays attached.
HWND CWnd::UnsubclassWindow() {
  if (!m_hWnd || !subclassed_) return nullptr;
  HWND h = m_hWnd;
  if (super_) SetWindowLongW(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(super_));
  auto& s = state();
  if (auto it = s.permanent.find(h); it != s.permanent.end() && it->second == this) s.permanent.erase(it);
  super_ = nullptr;
  subclassed_ = false;
  m_hWnd = nullptr;
  return h;
}

BOOL CWnd::CreateEx(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param) {
  if (m_hWnd) return FALSE;
  HWND p = parent ? parent->m_hWnd : nullptr;
  HWND h = nullptr;
  {
    // While this scope lives, the first message of a new framework-class window binds it to this
    // object, so its creation messages already reach the handlers. The scope restores the previous
    // slot, which keeps nested creations apart.
    kp::afx::Creating creating(this);
    // The rectangle gives edges while the call wants a size: left 10 and right 110 become a width
    // of 100. The id travels in the menu argument and is passed for child windows only.
    h = CreateWindowExW(ex_style, class_name, window_name, style, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, p,
                        (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)) : nullptr,
                        AfxGetInstanceHandle(), param);
  }
  if (!h) return FALSE;
  // A window of another class is taken over once it exists.
  if (m_hWnd != h && !SubclassWindow(h)) return FALSE;
  return TRUE;
}

// Adds WS_CHILD whatever style is given, so id becomes the control's identifier.
BOOL CWnd::Create(LPCWSTR class_name, LPCWSTR window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, class_name, window_name, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

// The result may be a temporary wrapper, as with the other getters here that go through
// FromHandle.
CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
void CWnd::SetWindowText(LPCWSTR text) { ::SetWindowTextW(m_hWnd, text); }
int CWnd::GetWindowText(LPWSTR buffer, int max) const { return ::GetWindowTextW(m_hWnd, buffer, max); }

void CWnd::GetWindowText(CString& text) const {
  const int n = ::GetWindowTextLengthW(m_hWnd);
  // One unit more than the text length, because GetWindowTextW also writes a terminator. A text of
  // 5 units gets a buffer of 6, and the resize to the 5 reported cuts the terminator off again. An
  // empty text or a failure ends as an empty string.
  text.assign(static_cast<std::size_t>(n > 0 ? n : 0) + 1, u'\0');
  const int got = ::GetWindowTextW(m_hWnd, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
}

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
void CWnd::SetDlgItemText(int id, LPCWSTR text) { ::SetDlgItemTextW(m_hWnd, id, text); }

// A missing control and an empty one both give an empty text and 0.
int CWnd::GetDlgItemText(int id, CString& text) const {
  HWND c = ::GetDlgItem(m_hWnd, id);
  if (!c) {
    text.clear();
    return 0;
  }
  FromHandle(c)->GetWindowText(text);
  return static_cast<int>(text.size());
}

BOOL CWnd::ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
void CWnd::MoveWindow(int x, int y, int cx, int cy, BOOL repaint) { ::MoveWindow(m_hWnd, x, y, cx, cy, repaint); }
// Turns edges into a position and size; a null rectangle leaves the window where it is.
void CWnd::MoveWindow(const RECT* r, BOOL repaint) {
  if (r) ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
}
BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
  // A null after becomes a null handle, which equals HWND_TOP; with SWP_NOZORDER in flags it is
  // ignored.
  return ::SetWindowPos(m_hWnd, after ? after->m_hWnd : nullptr, x, y, cx, cy, flags);
}
void CWnd::GetWindowRect(RECT* r) const { ::GetWindowRect(m_hWnd, r); }
void CWnd::GetClientRect(RECT* r) const { ::GetClientRect(m_hWnd, r); }
void CWnd::ScreenToClient(POINT* p) const { ::ScreenToClient(m_hWnd, p); }
void CWnd::ScreenToClient(RECT* r) const {
  // A RECT is laid out as two POINTs, top left and bottom right, so both corners are mapped in one
  // call. ClientToScreen does the same the other way round.
  if (r) ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(r), 2);
}
void CWnd::ClientToScreen(POINT* p) const { ::ClientToScreen(m_hWnd, p); }
void CWnd::ClientToScreen(RECT* r) const {
  if (r) ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(r), 2);
}
void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(const RECT* r, BOOL erase) { ::InvalidateRect(m_hWnd, r, erase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_EXSTYLE)); }

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swp_flags) {
  const DWORD before = GetStyle();
  // Bits are removed before others are added, so a bit in both masks ends up set. With 0x5 before,
  // remove 0x4 and add 0x2 give 0x3.
  const DWORD after = (before & ~remove) | add;
  if (after == before) return FALSE;
  ::SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(after));
  // Extra flags such as SWP_FRAMECHANGED make the window take notice of the new style; the fixed
  // flags keep its size, place, z-order and activation.
  if (swp_flags)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swp_flags);
  return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swp_flags) {
  const DWORD before = GetExStyle();
  const DWORD after = (before & ~remove) | add;
  if (after == before) return FALSE;
  ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(after));
  if (swp_flags)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swp_flags);
  return TRUE;
}

// Centres over the alternate window, else over a child's parent, else on the screen. A hidden
// reference window is passed over in favour of the screen.
void CWnd::CenterWindow(CWnd* alternate) {
  RECT mine{};
  ::GetWindowRect(m_hWnd, &mine);
  RECT around{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  HWND other = alternate ? alternate->m_hWnd : nullptr;
  if (!other && (GetStyle() & WS_CHILD)) other = ::GetParent(m_hWnd);
  if (other && ::IsWindowVisible(other)) ::GetWindowRect(other, &around);
  const int w = mine.right - mine.left, h = mine.bottom - mine.top;
  // In a 240 by 320 screen, a 100 by 80 window lands at x = (240 - 100) / 2 = 70 and y = (320 -
  // 80) / 2 = 120. A window larger than its surroundings gets an offset below their origin.
  POINT at{around.left + (around.right - around.left - w) / 2, around.top + (around.bottom - around.top - h) / 2};
  // The sums above are in screen coordinates, but a child is positioned in its parent's client
  // coordinates.
  if (GetStyle() & WS_CHILD) ::ScreenToClient(::GetParent(m_hWnd), &at);
  ::SetWindowPos(m_hWnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wp, LPARAM lp) const { return ::SendMessageW(m_hWnd, message, wp, lp); }
BOOL CWnd::PostMessage(UINT message, WPARAM wp, LPARAM lp) const { return ::PostMessageW(m_hWnd, message, wp, lp); }
LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wp, LPARAM lp) const {
  return ::SendDlgItemMessageW(m_hWnd, id, message, wp, lp);
}
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapse, proc); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::FindWindow(LPCWSTR class_name, LPCWSTR window_name) {
  return FromHandle(::FindWindowW(class_name, window_name));
}
HICON CWnd::SetIcon(HICON icon, BOOL big) {
  return reinterpret_cast<HICON>(SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}
HICON CWnd::GetIcon(BOOL big) const {
  return reinterpret_cast<HICON>(SendMessage(WM_GETICON, big ? ICON_BIG : ICON_SMALL, 0));
}
HFONT CWnd::GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT, 0, 0)); }
void CWnd::SetFont(HFONT font, BOOL redraw) { SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw); }
HDC CWnd::GetDC() { return ::GetDC(m_hWnd); }
int CWnd::ReleaseDC(HDC dc) { return ::ReleaseDC(m_hWnd, dc); }

int CWnd::MessageBox(LPCWSTR text, LPCWSTR caption, UINT type) {
  return ::MessageBoxW(m_hWnd, text, caption ? caption : AfxGetAppName(), type);
}

// Runs DoDataExchange in the direction given by save. Only a CUserException is turned into FALSE;
// other exceptions pass to the caller.
BOOL CWnd::UpdateData(BOOL save) {
  CDataExchange dx(this, save);
  try {
    DoDataExchange(&dx);
  } catch (const CUserException&) {
    return FALSE;
  }
  return TRUE;
}

BOOL CWnd::ContinueModal() { return continue_modal_; }

// Stores the result and asks RunModalLoop to stop. Outside a running loop just the result is kept.
void CWnd::EndModalLoop(int result) {
  modal_result_ = result;
  if (!continue_modal_) return;
  continue_modal_ = false;
  // The loop may be blocked in GetMessageW and looks at its flag only between messages; the empty
  // message wakes it.
  if (m_hWnd) ::PostMessageW(m_hWnd, WM_NULL, 0, 0);
}

// Pumps messages for the thread's windows, not only this one, until EndModalLoop, WM_QUIT, an
// error or the loss of the window. Except after EndModalLoop, the value returned is whatever
// modal_result_ already held.
int CWnd::RunModalLoop() {
  continue_modal_ = true;
  while (ContinueModal()) {
    MSG m{};
    const BOOL got = ::GetMessageW(&m, nullptr, 0, 0);
    // GetMessageW has taken WM_QUIT off the queue, so it is posted again with its exit code for
    // the loop outside this one.
    if (got == 0) {
      ::PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (got < 0) break;
    if (!PreTranslateMessage(&m)) {
      ::TranslateMessage(&m);
      ::DispatchMessageW(&m);
    }
    // run clears m_hWnd at WM_NCDESTROY; without this check the loop would wait on for a window
    // that is gone.
    if (!m_hWnd) break;
  }
  continue_modal_ = false;
  return modal_result_;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

void CWnd::DeclareMessageMap(CMessageMap&) {}

// Built at the first lookup and then kept, so DeclareMessageMap runs once per object and its
// entries belong to that object.
const CMessageMap& CWnd::message_map() {
  if (!map_) {
    map_ = std::make_unique<CMessageMap>();
    DeclareMessageMap(*map_);
  }
  return *map_;
}

// The separate flag is needed because 0 is a valid result of a handler.
LRESULT CWnd::dispatch_map(UINT message, WPARAM wp, LPARAM lp, bool& handled) {
  handled = false;
  const CMessageMap::Entry* e = message_map().find_message(message);
  if (!e) return 0;
  handled = true;
  return e->message_handler(wp, lp);
}

// Tries the special routes first. Whatever they decline still goes to the message map under its
// plain message number, and then to DefWindowProc.
LRESULT CWnd::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
  switch (message) {
    case WM_COMMAND:
      if (OnCommand(wp, lp)) return 0;
      break;
    case WM_NOTIFY: {
      LRESULT result = 0;
      if (OnNotify(wp, lp, &result)) return result;
      break;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      // For menus hwndItem holds a menu handle, so it must not be looked up as a window.
      if (item && item->CtlType != ODT_MENU) {
        CWnd* child = FromHandlePermanent(item->hwndItem);
        LRESULT result = 0;
        // The control's object gets the first chance to draw itself. CWnd::OnChildNotify declines
        // this message, so an override has to take it.
        if (child && child != this && child->OnChildNotify(message, wp, lp, &result)) return TRUE;
      }
      break;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      // These messages carry the control's handle in lp; its object may choose the brush before
      // the parent's own handlers are asked.
      CWnd* child = FromHandlePermanent(reinterpret_cast<HWND>(lp));
      LRESULT result = 0;
      if (child && child != this && child->OnChildNotify(message, wp, lp, &result)) return result;
      break;
    }
    default:
      break;
  }
  bool handled = false;
  const LRESULT r = dispatch_map(message, wp, lp, handled);
  if (handled) return r;
  return DefWindowProc(message, wp, lp);
}

// Passes the message to the procedure that was in place before subclassing, such as a control's
// own, and to the system default where there is none.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wp, LPARAM lp) {
  if (super_) return ::CallWindowProcW(super_, m_hWnd, message, wp, lp);
  return ::DefWindowProcW(m_hWnd, message, wp, lp);
}

// Repeats the message that run recorded, with its original parameters. It has meaning only while a
// message is being handled.
LRESULT CWnd::Default() { return DefWindowProc(current_.message, current_.wParam, current_.lParam); }

// A control's own object is asked before this window's map. Menus and accelerators send no control
// handle and go straight to the map.
BOOL CWnd::OnCommand(WPARAM wp, LPARAM lp) {
  HWND control = reinterpret_cast<HWND>(lp);
  if (control) {
    CWnd* child = FromHandlePermanent(control);
    LRESULT result = 0;
    if (child && child != this && child->OnChildNotify(WM_COMMAND, wp, lp, &result)) return TRUE;
  }
  // The low word is the id and the high word the notification code: 0x00010064 means id 100 with
  // code 1.
  const CMessageMap::Entry* e = message_map().find_command(LOWORD(wp), HIWORD(wp));
  if (!e) return FALSE;
  if (e->kind == CMessageMap::Entry::Kind::CommandRange)
    e->range(LOWORD(wp));
  else
    e->command();
  return TRUE;
}

// Follows the order of OnCommand: first the sending control's object, then this window's entry for
// the sender's id and code. The handler's answer goes out through result, which starts at 0.
BOOL CWnd::OnNotify(WPARAM, LPARAM lp, LRESULT* result) {
  auto* hdr = reinterpret_cast<NMHDR*>(lp);
  if (!hdr) return FALSE;
  CWnd* child = FromHandlePermanent(hdr->hwndFrom);
  if (child && child != this && child->OnChildNotify(WM_NOTIFY, 0, lp, result)) return TRUE;
  const CMessageMap::Entry* e = message_map().find_notify(static_cast<UINT>(hdr->idFrom), hdr->code);
  if (!e) return FALSE;
  *result = 0;
  e->notify(hdr, result);
  return TRUE;
}

// Lets a control handle a message meant for its parent. FALSE hands it back, so the parent's own
// handlers still get their turn.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) {
  const CMessageMap& map = message_map();
  if (message == WM_COMMAND) {
    // Matched by notification code alone: the control is the sender, so its id isn't needed.
    const CMessageMap::Entry* e = map.find_reflected_command(HIWORD(wp));
    return e ? e->reflected_command() : FALSE;
  }
  if (message == WM_NOTIFY) {
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    const CMessageMap::Entry* e = hdr ? map.find_reflected_notify(hdr->code) : nullptr;
    return e ? e->reflected_notify(hdr, result) : FALSE;
  }
  // The WM_CTLCOLOR messages have consecutive numbers, so one range test covers all seven.
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    const CMessageMap::Entry* e = map.find_ctl_color();
    if (!e) return FALSE;
    HBRUSH brush = e->ctl_color(reinterpret_cast<HDC>(wp), message);
    // A null brush counts as not handled, leaving the colours to the parent.
    if (!brush) return FALSE;
    *result = reinterpret_cast<LRESULT>(brush);
    return TRUE;
  }
  return FALSE;
}

void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}
void CWnd::DoDataExchange(CDataExchange*) {}

// The default handlers ignore their arguments and repeat the recorded message, so an override that
// calls its base gets the original parameters passed on.
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnSettingChange(UINT, LPCWSTR) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return static_cast<BOOL>(Default()); }
void CWnd::OnDestroy() { Default(); }

LPCWSTR AfxRegisterWndClass(UINT class_style, HCURSOR cursor, HBRUSH background, HICON icon) {
  auto& s = state();
  // One class per distinct combination, named after its parts.
  char buffer[96];
  std::snprintf(buffer, sizeof(buffer), "Afx:%x:%p:%p:%p", class_style, static_cast<void*>(cursor),
                static_cast<void*>(background), static_cast<void*>(icon));
  const std::u16string name(buffer, buffer + std::strlen(buffer));
  // Inserted before registering, because the class needs a string that lasts. Elements of a
  // std::set don't move, so the returned pointer stays good while later classes are added.
  auto [it, fresh] = s.classes.insert(name);
  if (fresh) {
    WNDCLASSW wc{};
    wc.style = class_style;
    wc.lpfnWndProc = &kp::afx::window_proc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hIcon = icon;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.lpszClassName = it->c_str();
    if (!RegisterClassW(&wc)) {
      // Forgotten again, so that a later call with the same parts tries to register anew instead
      // of returning a name without a class.
      s.classes.erase(it);
      return nullptr;
    }
  }
  return it->c_str();
}
