// Classes and windows as the programs call them.
#include <algorithm>

#include "base/text.h"
#include "kernel/kernel.h"
#include "user/rect_math.h"
#include "user/window_manager.h"

using namespace kp::user;
namespace kernel = kp::kernel;
namespace text = kp::text;
namespace geom = kp::user::geom;

namespace {

// Carries the programs' class and window calls to the window manager. Most calls turn a handle
// into its window record, fail if it is gone, and then read the record or hand the work to the
// lifecycle, focus or table part. Text calls are split by thread: the window's own thread goes
// through its procedure, while other readers take the stored text. Whenever program code may run,
// lists are copied as handles and looked up again, because a record may be gone by then.
WindowManager& wm() { return current_window_manager(); }

// Classes are looked up per process; a caller outside any process counts as 0.
std::uint32_t caller_pid() {
  kernel::Process* p = kernel::current_process();
  return p ? p->id() : 0;
}

// Sets the last error only on failure, so callers just return their own failure value when they
// get null.
Window* window_or_error(HWND h) {
  Window* w = wm().table().get(h);
  if (!w) kernel::set_last_error(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

bool own_thread(const Window& w) { return w.thread == kernel::current_thread(); }

RECT client_rect_of(const Window& w) {
  const RECT in = WindowTable::frame_insets(w);
  // The client area starts at (0, 0) and is the outer size less the frame: 100 by 80 with insets
  // of 1 left, right and below and 20 on top gives {0, 0, 98, 59}.
  return {0, 0, geom::width(w.rect) - in.left - in.right, geom::height(w.rect) - in.top - in.bottom};
}

// The controls of a dialog in tab order; a child that is a control parent
// counts with its own controls instead of itself.
void dialog_controls(const WindowTable& table, const Window& parent, std::vector<Window*>& out) {
  for (HWND h : parent.children) {
    Window* c = table.get(h);
    if (!c) continue;
    // A hidden or disabled control parent is listed as itself. The callers then reject it as
    // unusable, which keeps its controls out of reach as well.
    if ((c->ex_style & WS_EX_CONTROLPARENT) && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED))
      dialog_controls(table, *c, out);
    else
      out.push_back(c);
  }
}

// Looks at the control's own bits only, not at those of its parents.
bool usable_control(const Window& w) { return (w.style & WS_VISIBLE) && !(w.style & WS_DISABLED); }

}  // namespace

// --- Classes ---

ATOM RegisterClassW(const WNDCLASSW* lpWndClass) {
  if (!lpWndClass) {
    kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DWORD error = 0;
  // The class is registered under the caller's process, the same key that UnregisterClassW and
  // GetClassInfoW use to find it.
  auto c = wm().classes().add(*lpWndClass, caller_pid(), error);
  if (!c) {
    kernel::set_last_error(error);
    return 0;
  }
  return c->atom;
}

BOOL UnregisterClassW(LPCWSTR lpClassName, HINSTANCE) {
  DWORD error = 0;
  if (!wm().classes().remove(lpClassName, caller_pid(), error)) {
    kernel::set_last_error(error);
    return FALSE;
  }
  return TRUE;
}

BOOL GetClassInfoW(HINSTANCE, LPCWSTR lpClassName, WNDCLASSW* lpWndClass) {
  auto c = wm().classes().find(lpClassName, caller_pid());
  if (!c || !lpWndClass) {
    kernel::set_last_error(c ? ERROR_INVALID_PARAMETER : ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  lpWndClass->style = c->style;
  lpWndClass->lpfnWndProc = c->proc;
  lpWndClass->cbClsExtra = c->class_extra;
  lpWndClass->cbWndExtra = c->window_extra;
  lpWndClass->hInstance = c->instance;
  lpWndClass->hIcon = c->icon;
  lpWndClass->hCursor = c->cursor;
  lpWndClass->hbrBackground = c->background;
  lpWndClass->lpszMenuName = c->menu_name;
  // Points into the class's own string: the caller must not free it and may use it only as long as
  // that class exists.
  lpWndClass->lpszClassName = c->name.c_str();
  return TRUE;
}

int GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount) {
  Window* w = window_or_error(hWnd);
  if (!w || !lpClassName || nMaxCount <= 0) return 0;
  return static_cast<int>(text::copy_to(lpClassName, static_cast<std::size_t>(nMaxCount), w->cls->name));
}

// --- Windows ---

HWND CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X, int Y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
  CreateParams p;
  p.ex_style = dwExStyle;
  // May be an atom instead of a text, so it is passed on unread.
  p.class_name = lpClassName;
  p.title = lpWindowName;
  p.style = dwStyle;
  p.x = X;
  p.y = Y;
  p.width = nWidth;
  p.height = nHeight;
  p.parent = hWndParent;
  p.menu = hMenu;
  p.instance = hInstance;
  p.param = lpParam;
  return wm().lifecycle().create(p);
}

BOOL DestroyWindow(HWND hWnd) { return wm().lifecycle().destroy(hWnd) ? TRUE : FALSE; }

// Leaves the last error alone, since a dead handle is a normal answer here.
BOOL IsWindow(HWND hWnd) { return hWnd && wm().table().get(hWnd) ? TRUE : FALSE; }

BOOL ShowWindow(HWND hWnd, int nCmdShow) { return wm().lifecycle().show(hWnd, nCmdShow) ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND hWnd) {
  Window* w = wm().table().get(hWnd);
  // Asks the table whether the window is shown instead of testing WS_VISIBLE here.
  return w && wm().table().shown(*w) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable) { return wm().lifecycle().enable(hWnd, bEnable != FALSE) ? TRUE : FALSE; }

BOOL IsWindowEnabled(HWND hWnd) {
  Window* w = wm().table().get(hWnd);
  // Only the window's own bit counts; a disabled parent does not show here.
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL) {
  // SWP_NOZORDER makes the null insert-after handle meaningless, so the window keeps its place in
  // the order, and it is not activated. The repaint argument is not used.
  return wm().lifecycle().set_pos(hWnd, nullptr, X, Y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE) ? TRUE
                                                                                                        : FALSE;
}

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
  return wm().lifecycle().set_pos(hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags) ? TRUE : FALSE;
}

// The zeros are ignored because of the two flags; only the order changes. Activation is not
// suppressed, unlike in MoveWindow.
BOOL BringWindowToTop(HWND hWnd) { return SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL GetWindowRect(HWND hWnd, RECT* lpRect) {
  Window* w = window_or_error(hWnd);
  if (!w || !lpRect) return FALSE;
  *lpRect = wm().table().screen_rect(*w);
  return TRUE;
}

BOOL GetClientRect(HWND hWnd, RECT* lpRect) {
  Window* w = window_or_error(hWnd);
  if (!w || !lpRect) return FALSE;
  *lpRect = client_rect_of(*w);
  return TRUE;
}

BOOL ScreenToClient(HWND hWnd, POINT* lpPoint) {
  Window* w = window_or_error(hWnd);
  if (!w || !lpPoint) return FALSE;
  // With the client area at (50, 80) on the screen, the screen point (60, 100) becomes (10, 20).
  // ClientToScreen adds the same origin back.
  const POINT o = wm().table().client_origin(*w);
  lpPoint->x -= o.x;
  lpPoint->y -= o.y;
  return TRUE;
}

BOOL ClientToScreen(HWND hWnd, POINT* lpPoint) {
  Window* w = window_or_error(hWnd);
  if (!w || !lpPoint) return FALSE;
  const POINT o = wm().table().client_origin(*w);
  lpPoint->x += o.x;
  lpPoint->y += o.y;
  return TRUE;
}

int MapWindowPoints(HWND hWndFrom, HWND hWndTo, POINT* lpPoints, UINT cPoints) {
  // A null handle stands for the screen, whose origin is (0, 0).
  POINT from{0, 0}, to{0, 0};
  if (hWndFrom) {
    Window* w = window_or_error(hWndFrom);
    if (!w) return 0;
    from = wm().table().client_origin(*w);
  }
  if (hWndTo) {
    Window* w = window_or_error(hWndTo);
    if (!w) return 0;
    to = wm().table().client_origin(*w);
  }
  // Both origins are in screen coordinates, so one shift serves all points: from (100, 50) to (30,
  // 20) adds (70, 30).
  const int dx = from.x - to.x, dy = from.y - to.y;
  for (UINT i = 0; lpPoints && i < cPoints; ++i) {
    lpPoints[i].x += dx;
    lpPoints[i].y += dy;
  }
  // The shift is packed with x low and y high, so (70, 30) returns 0x001E0046. A shift of (0, 0)
  // returns 0, the same as a failure.
  return MAKELONG(static_cast<WORD>(static_cast<SHORT>(dx)), static_cast<WORD>(static_cast<SHORT>(dy)));
}

BOOL SetWindowTextW(HWND hWnd, LPCWSTR lpString) {
  Window* w = window_or_error(hWnd);
  if (!w) return FALSE;
  // A null string is sent as an empty one, so the window's procedure receives a pointer it can
  // read.
  static const WCHAR empty[] = {0};
  const LPCWSTR s = lpString ? lpString : empty;
  if (!kernel::current_thread()) {
    // From outside nothing can run the window's procedure: the text is set.
    wm().lifecycle().set_text(*w, text::view(s));
    return TRUE;
  }
  LRESULT r = 0;
  // The procedure may change or refuse the text, so success depends on its answer; DefWindowProcW
  // stores the text and answers TRUE.
  if (!wm().messenger().send(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s), -1, r)) return FALSE;
  return r ? TRUE : FALSE;
}

int GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
  // Done before the handle is checked, so the caller's buffer holds a terminated text even when
  // the call fails.
  if (lpString && nMaxCount > 0) lpString[0] = 0;
  Window* w = window_or_error(hWnd);
  if (!w || !lpString || nMaxCount <= 0) return 0;
  // Another thread's window is read directly, as the device does for
  // windows of other programs: nobody has to wait for its owner.
  if (!own_thread(*w)) return static_cast<int>(text::copy_to(lpString, static_cast<std::size_t>(nMaxCount), w->text));
  // On its own thread the window answers for itself, and its procedure may return something other
  // than the stored text.
  LRESULT r = 0;
  wm().messenger().send(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString), -1, r);
  return static_cast<int>(r);
}

int GetWindowTextLengthW(HWND hWnd) {
  Window* w = window_or_error(hWnd);
  if (!w) return 0;
  // Split by thread in the same way as GetWindowTextW, so that length and text come from the same
  // source.
  if (!own_thread(*w)) return static_cast<int>(w->text.size());
  LRESULT r = 0;
  wm().messenger().send(hWnd, WM_GETTEXTLENGTH, 0, 0, -1, r);
  return static_cast<int>(r);
}

LONG_PTR GetWindowLongW(HWND hWnd, int nIndex) {
  Window* w = window_or_error(hWnd);
  if (!w) return 0;
  switch (nIndex) {
    case GWL_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT:
      // The owner is reported for any window without a parent, whereas GetParent does so only for
      // a popup.
      return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWL_ID:
      return static_cast<LONG_PTR>(w->id);
    case GWL_STYLE:
      // Going through LONG keeps the sign: a style of 0x80000000 is returned as -2147483648 even
      // where LONG_PTR is wider.
      return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(w->ex_style));
    case GWL_USERDATA:
      return w->user_data;
    default:
      // The index is a byte offset into the extra space, with one slot for every 4 bytes: 8 reads
      // slot 2, while 6, other negative values and offsets past the end are invalid.
      if (nIndex >= 0 && nIndex % 4 == 0 && static_cast<std::size_t>(nIndex / 4) < w->extra.size())
        return w->extra[static_cast<std::size_t>(nIndex / 4)];
      kernel::set_last_error(ERROR_INVALID_INDEX);
      return 0;
  }
}

// Returns the previous value, which may itself be 0. Success does not clear the last error, so a
// caller who must tell the two apart has to clear it beforehand.
LONG_PTR SetWindowLongW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  Window* w = window_or_error(hWnd);
  if (!w) return 0;
  LONG_PTR old = 0;
  switch (nIndex) {
    case GWL_WNDPROC:
      // A program subclasses only windows of its own.
      if (w->pid != caller_pid() && kernel::current_thread()) {
        kernel::set_last_error(ERROR_ACCESS_DENIED);
        return 0;
      }
      // A window must keep a procedure that can be called, so null is refused.
      if (!dwNewLong) {
        kernel::set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
      }
      // The caller needs the old procedure to pass messages on with CallWindowProcW.
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(dwNewLong);
      return old;
    case GWL_ID:
      old = static_cast<LONG_PTR>(w->id);
      w->id = static_cast<UINT_PTR>(dwNewLong);
      return old;
    case GWL_STYLE: {
      old = static_cast<LONG_PTR>(static_cast<LONG>(w->style));
      // The child bit decides where the window lives; it stays as created.
      const DWORD keep = w->style & WS_CHILD;
      // The new value is cleared of WS_CHILD and gets the present bit back: for a child window
      // 0x10000000 is stored as 0x50000000. Only the bits are stored; nothing is moved or
      // repainted here.
      w->style = (static_cast<DWORD>(dwNewLong) & ~static_cast<DWORD>(WS_CHILD)) | keep;
      return old;
    }
    case GWL_EXSTYLE: {
      old = static_cast<LONG_PTR>(static_cast<LONG>(w->ex_style));
      // The topmost band is changed with SetWindowPos only.
      const DWORD keep = w->ex_style & WS_EX_TOPMOST;
      // The same masking with the topmost bit: it can be neither set nor cleared through this
      // index.
      w->ex_style = (static_cast<DWORD>(dwNewLong) & ~static_cast<DWORD>(WS_EX_TOPMOST)) | keep;
      return old;
    }
    case GWL_USERDATA:
      old = w->user_data;
      w->user_data = dwNewLong;
      return old;
    default:
      // Uses the same offset rule as GetWindowLongW; both must agree, or a program would read back
      // another slot.
      if (nIndex >= 0 && nIndex % 4 == 0 && static_cast<std::size_t>(nIndex / 4) < w->extra.size()) {
        auto& slot = w->extra[static_cast<std::size_t>(nIndex / 4)];
        old = slot;
        slot = dwNewLong;
        return old;
      }
      kernel::set_last_error(ERROR_INVALID_INDEX);
      return 0;
  }
}

HWND GetDlgItem(HWND hDlg, int nIDDlgItem) {
  Window* w = window_or_error(hDlg);
  if (!w) return nullptr;
  for (HWND c : w->children) {
    Window* cw = wm().table().get(c);
    // Ids are compared as int, so one stored as a wide unsigned value still matches a negative id.
    // Only direct children are searched, and the first match wins if an id occurs twice.
    if (cw && static_cast<int>(cw->id) == nIDDlgItem) return c;
  }
  kernel::set_last_error(ERROR_INVALID_WINDOW_HANDLE);
  return nullptr;
}

int GetDlgCtrlID(HWND hWnd) {
  Window* w = window_or_error(hWnd);
  // A window without a parent has no control id to report, so 0 is returned even if its id field
  // is set.
  return w && w->parent ? static_cast<int>(w->id) : 0;
}

HWND GetParent(HWND hWnd) {
  Window* w = window_or_error(hWnd);
  if (!w) return nullptr;
  if (w->parent) return w->parent;
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND GetWindow(HWND hWnd, UINT uCmd) {
  Window* w = window_or_error(hWnd);
  if (!w) return nullptr;
  WindowTable& table = wm().table();
  // Siblings are the parent's children, or the top-level windows if no parent is found.
  const std::vector<HWND>* siblings = &table.top_level();
  if (Window* p = table.get(w->parent)) siblings = &p->children;
  // The window may be absent from the list, so the next and previous cases test for the end before
  // they step.
  auto it = std::find(siblings->begin(), siblings->end(), hWnd);
  switch (uCmd) {
    case GW_HWNDFIRST:
      return siblings->empty() ? nullptr : siblings->front();
    case GW_HWNDLAST:
      return siblings->empty() ? nullptr : siblings->back();
    case GW_HWNDNEXT:
      return it == siblings->end() || it + 1 == siblings->end() ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return it == siblings->end() || it == siblings->begin() ? nullptr : *(it - 1);
    case GW_OWNER:
      return w->owner;
    case GW_CHILD:
      return w->children.empty() ? nullptr : w->children.front();
    default:
      kernel::set_last_error(ERROR_INVALID_GW_COMMAND);
      return nullptr;
  }
}

BOOL IsChild(HWND hWndParent, HWND hWnd) {
  Window* w = wm().table().get(hWnd);
  return w && hWndParent && wm().table().is_descendant(*w, hWndParent) ? TRUE : FALSE;
}

HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  Window* dlg = window_or_error(hDlg);
  if (!dlg) return nullptr;
  std::vector<Window*> controls;
  dialog_controls(wm().table(), *dlg, controls);
  if (controls.empty()) return nullptr;
  const auto n = static_cast<long>(controls.size());
  // If the given control is not in the list, the search starts just outside it: forward begins at
  // index 0, backward at n - 1.
  long start = bPrevious ? n : -1;
  for (long i = 0; i < n; ++i)
    if (controls[static_cast<std::size_t>(i)]->handle == hCtl) start = i;
  // Around the dialog once, ending at the control itself.
  for (long step = 1; step <= n; ++step) {
    long i = bPrevious ? start - step : start + step;
    // Wraps in both directions; n is added because % keeps the sign in C++. With 4 controls,
    // stepping back from 0 gives -1, which becomes 3.
    i = ((i % n) + n) % n;
    Window* c = controls[static_cast<std::size_t>(i)];
    // Step n comes back to the control itself, so it is returned when it is the only usable tab
    // stop.
    if ((c->style & WS_TABSTOP) && usable_control(*c)) return c->handle;
  }
  return nullptr;
}

HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  Window* dlg = window_or_error(hDlg);
  if (!dlg) return nullptr;
  std::vector<Window*> controls;
  dialog_controls(wm().table(), *dlg, controls);
  const auto at = std::find_if(controls.begin(), controls.end(), [&](Window* c) { return c->handle == hCtl; });
  // An unknown control has no group, so there is no fallback to the first control as in
  // GetNextDlgTabItem.
  if (at == controls.end()) return nullptr;
  // The group runs from a control with WS_GROUP up to the next one.
  auto first = at;
  while (first != controls.begin() && !((*first)->style & WS_GROUP)) --first;
  // Starts after the control itself, so its own WS_GROUP does not end its group. If A and D of A,
  // B, C, D carry the style, then B belongs to A, B, C. Without an earlier WS_GROUP the group
  // begins at the first control.
  auto last = at + 1;
  while (last != controls.end() && !((*last)->style & WS_GROUP)) ++last;
  const std::vector<Window*> group(first, last);
  const auto n = static_cast<long>(group.size());
  const long pos = static_cast<long>(at - first);
  for (long step = 1; step <= n; ++step) {
    long i = bPrevious ? pos - step : pos + step;
    // Wraps inside the group: in a group of 3, stepping back from 0 gives 2.
    i = ((i % n) + n) % n;
    if (usable_control(*group[static_cast<std::size_t>(i)])) return group[static_cast<std::size_t>(i)]->handle;
  }
  // With no usable control in the group the caller stays where it is.
  return hCtl;
}

HWND FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName) {
  WindowManager& m = wm();
  // Classes match by name, so windows of other programs' classes are found too.
  std::u16string class_name;
  if (lpClassName) {
    if (IS_INTRESOURCE(lpClassName)) {
      // An atom is turned into its class name first, so both forms are compared by name below. An
      // atom unknown to the caller's process finds nothing.
      auto cls = m.classes().find(lpClassName, caller_pid());
      if (!cls) return nullptr;
      class_name = cls->name;
    } else {
      class_name = text::view(lpClassName);
    }
  }
  const std::u16string_view title = lpWindowName ? text::view(lpWindowName) : std::u16string_view();
  for (HWND h : m.table().top_level()) {
    Window* w = m.table().get(h);
    if (!w) continue;
    if (lpClassName && !text::equal_nocase(w->cls->name, class_name)) continue;
    // The title must match exactly, case included, while the class name ignores case. A null title
    // accepts any window, but an empty one accepts only windows without text.
    if (lpWindowName && w->text != title) continue;
    return h;
  }
  return nullptr;
}

BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (!lpEnumFunc) return FALSE;
  WindowManager& m = wm();
  // Runs before the list is copied, so windows removed by it are not offered to the callback.
  m.reap_finished_threads();
  // Windows may come and go while the callback runs.
  const std::vector<HWND> all = m.table().top_level();
  for (HWND h : all) {
    // A window destroyed by an earlier callback is skipped, and one created meanwhile is not in
    // the copy.
    if (!m.table().get(h)) continue;
    // Stopping early is not a failure: the call still returns TRUE.
    if (!lpEnumFunc(h, lParam)) break;
  }
  return TRUE;
}

BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  Window* w = window_or_error(hWndParent);
  if (!w || !lpEnumFunc) return FALSE;
  std::vector<HWND> all;
  // Only handles are kept, because the callback may destroy any of these windows.
  for (const auto& c : wm().children(hWndParent)) all.push_back(c.handle);
  for (HWND h : all) {
    if (!wm().table().get(h)) continue;
    if (!lpEnumFunc(h, lParam)) break;
  }
  return TRUE;
}

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
  Window* w = window_or_error(hWnd);
  if (!w) {
    // The output is cleared on failure, so the caller does not read an old process id.
    if (lpdwProcessId) *lpdwProcessId = 0;
    return 0;
  }
  if (lpdwProcessId) *lpdwProcessId = w->pid;
  return w->tid;
}

HWND WindowFromPoint(POINT Point) { return wm().table().hit_test(Point, true); }

HWND ChildWindowFromPoint(HWND hWndParent, POINT Point) {
  Window* p = window_or_error(hWndParent);
  if (!p) return nullptr;
  WindowTable& table = wm().table();
  const POINT o = table.client_origin(*p);
  // The point is moved to screen coordinates because the table gives rectangles there: with the
  // client area at (50, 80), (10, 20) is tested as (60, 100).
  const POINT s{Point.x + o.x, Point.y + o.y};
  // Outside the parent's client area the answer is null, while a point inside that hits no child
  // gives the parent itself.
  if (!geom::contains(table.client_screen(*p), s)) return nullptr;
  for (HWND h : p->children) {
    Window* c = table.get(h);
    // The first child in list order wins. Hidden and disabled children are not skipped, and
    // children of children are not searched.
    if (c && geom::contains(table.screen_rect(*c), s)) return h;
  }
  return hWndParent;
}

HWND GetForegroundWindow() { return wm().focus().foreground(); }

BOOL SetForegroundWindow(HWND hWnd) { return wm().focus().set_foreground(hWnd) ? TRUE : FALSE; }

HWND SetActiveWindow(HWND hWnd) {
  WindowManager& m = wm();
  Window* w = window_or_error(hWnd);
  if (!w) return nullptr;
  // Only a window of the caller's own thread can be made active this way.
  if (!own_thread(*w)) {
    kernel::set_last_error(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // Read before the change, since afterwards it would name the new window.
  const HWND before = GetActiveWindow();
  // A child cannot be active by itself, so its root window is brought to the foreground.
  m.focus().set_foreground(m.table().root(*w).handle);
  return before;
}

HWND GetActiveWindow() {
  WindowManager& m = wm();
  Window* fg = m.table().get(m.focus().foreground());
  if (!fg) return nullptr;
  kernel::Thread* self = kernel::current_thread();
  // A thread sees the foreground window only if it owns it; a caller without a thread sees it
  // whoever owns it.
  return !self || fg->thread == self ? fg->handle : nullptr;
}

HWND SetFocus(HWND hWnd) { return wm().focus().set_focus(hWnd); }

// Unlike GetActiveWindow, this does not filter by the calling thread.
HWND GetFocus() { return wm().focus().focus(); }
