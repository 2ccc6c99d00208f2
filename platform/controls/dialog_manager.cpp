/*
 * Creates dialogs from layouts, runs modal loops, and supplies keyboard navigation and default
 * message handling. A shared state per dialog links these: create fills it, end marks it finished,
 * run_modal watches that mark, and default_proc drops it at WM_NCDESTROY. Keys reach
 * is_dialog_message through a message filter set on each dialog that is not a child. Focus changes
 * made by the keys update both the remembered focus and the button drawn as default.
 */
#include "ce/kernel.h"
#include "controls/dialog_manager.h"

#include <algorithm>

#include "base/text.h"
#include "ce/gdi.h"
#include "controls/controls_room.h"
#include "kernel/kernel.h"
#include "user/metrics.h"
#include "user/window_manager.h"

namespace kp::controls {

namespace {

bool is_push_button(UINT code) { return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

// Passing the message lets a control answer for that very key; without one it describes itself in
// general.
UINT dialog_code(HWND control, const MSG* msg = nullptr) {
  return static_cast<UINT>(SendMessageW(control, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}

// Messages whose answer a dialog procedure returns itself rather than
// through DWL_MSGRESULT.
bool answers_directly(UINT msg) {
  switch (msg) {
    case WM_INITDIALOG:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return true;
    default:
      return false;
  }
}

// The dialog's state owns the font until WM_NCDESTROY. The height is negative to ask for character
// height, not cell height: 8 points give (768 + 36) / 72 = 11, so -11.
HFONT make_font(const DialogLayout& layout) {
  LOGFONTW lf{};
  // Points at the screen's 96 dots per inch, rounded.
  lf.lfHeight = -((layout.point_size * 96 + 36) / 72);
  lf.lfWeight = FW_NORMAL;
  text::copy_to(lf.lfFaceName, LF_FACESIZE, layout.font);
  return CreateFontIndirectW(&lf);
}

}  // namespace

// Returns null when a window cannot be made, and also when the dialog was destroyed while handling
// WM_INITDIALOG.
HWND DialogManager::create(HINSTANCE instance, const DialogLayout& layout, HWND parent, DLGPROC proc, LPARAM param) {
  const bool child = (layout.style & WS_CHILD) != 0;
  // Kept hidden until the controls exist and WM_INITDIALOG has run; the layout's own style still
  // tells later whether to show it.
  const DWORD style = layout.style & ~static_cast<DWORD>(WS_VISIBLE);
  const int cx = layout.rect.right - layout.rect.left;
  const int cy = layout.rect.bottom - layout.rect.top;
  POINT at{layout.rect.left, layout.rect.top};
  // A popup is placed in screen coordinates, while a child's place is already relative to its
  // parent's client area.
  if (!child && parent) ClientToScreen(parent, &at);

  HWND dlg = CreateWindowExW(layout.ex_style, WC_DIALOGW, layout.caption.c_str(), style, at.x, at.y, cx, cy, parent,
                             nullptr, instance, nullptr);
  if (!dlg) return nullptr;
  // The layout gives the client area; the frame comes around it.
  RECT outer{}, inner{};
  GetWindowRect(dlg, &outer);
  GetClientRect(dlg, &inner);
  // Adds what the frame took: if 200 was asked for and the client came out 194 wide, the window
  // becomes 206.
  int wx = outer.right - outer.left + (cx - inner.right);
  int wy = outer.bottom - outer.top + (cy - inner.bottom);
  if (!child && (layout.style & DS_CENTER)) {
    at.x = (wm_.screen_width() - wx) / 2;
    at.y = (wm_.screen_height() - wy) / 2;
  }
  MoveWindow(dlg, at.x, at.y, wx, wy, FALSE);

  // Made only now, so default_proc finds no state for messages sent during creation and the first
  // sizing, and the dialog procedure does not see them.
  auto s = states_.make(dlg);
  s->hwnd = dlg;
  s->proc = proc;
  s->instance = instance;
  SetWindowLongW(dlg, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(proc));

  s->font = make_font(layout);
  SendMessageW(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(s->font), FALSE);

  for (const DialogLayoutItem& item : layout.items) {
    const DWORD item_style = item.style | WS_CHILD;
    HWND c = CreateWindowExW(item.ex_style, item.class_name.c_str(), item.has_text ? item.text.c_str() : nullptr,
                             item_style, item.rect.left, item.rect.top, item.rect.right - item.rect.left,
                             item.rect.bottom - item.rect.top, dlg,
                             reinterpret_cast<HMENU>(static_cast<std::intptr_t>(item.id)), instance, nullptr);
    if (!c) {
      // Saved first because destroying the dialog can change the last error. Destruction also
      // frees the font and the state through WM_NCDESTROY.
      const DWORD error = GetLastError();
      DestroyWindow(dlg);
      SetLastError(error ? error : static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
      return nullptr;
    }
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(s->font), FALSE);
    // The first default button wins; a later one does not replace it.
    if (text::equal_nocase(item.class_name, WC_BUTTONW) && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON &&
        !s->shown_default) {
      s->default_id = item.id;
      s->shown_default = c;
    }
  }

  // Child dialogs get no filter of their own, since the filter of the dialog around them accepts
  // messages for all its descendants.
  if (!child) {
    wm_.set_message_filter(dlg, [this, dlg](const MSG& m) { return is_dialog_message(dlg, m); });
  }

  const HWND first = first_tab_stop(dlg);
  s->saved_focus = first;
  const LRESULT set_focus = SendMessageW(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!IsWindow(dlg)) return nullptr;
  HWND now = GetFocus();
  if (now && now != dlg && IsChild(dlg, now)) {
    s->saved_focus = now;  // the procedure chose the focus itself
  } else if (set_focus && first && IsWindow(first)) {
    s->saved_focus = first;
  }
  // A dialog that showed or hid itself while it initialised keeps what it chose.
  if ((layout.style & WS_VISIBLE) && !s->ended && !shown_before(dlg)) {
    ShowWindow(dlg, SW_SHOW);
    if (!child && IsWindowVisible(dlg)) {
      if (layout.style & DS_SETFOREGROUND) SetForegroundWindow(dlg);
      if (GetForegroundWindow() == dlg) restore_focus(*s);
    }
  }
  return dlg;
}

// Returns -1 when the window has no dialog state, otherwise the result given to end. An empty
// `keep_going` sets no extra condition; a given one is asked before each message.
INT_PTR DialogManager::run_modal(HWND dialog, HWND owner, const std::function<bool()>& keep_going) {
  // This reference keeps the state readable after the loop, even if a dispatched message destroyed
  // the dialog.
  auto s = states_.get(dialog);
  if (!s) return -1;
  ++s->modal_loops;
  // Only an owner that was enabled is disabled and later enabled again; one already disabled,
  // perhaps by an outer dialog, stays so.
  const bool disable_owner = owner && IsWindow(owner) && IsWindowEnabled(owner);
  if (disable_owner) EnableWindow(owner, FALSE);
  if (!s->ended && !IsWindowVisible(dialog) && !shown_before(dialog)) ShowWindow(dialog, SW_SHOW);
  if (!s->ended && IsWindowVisible(dialog)) {
    if (GetForegroundWindow() != dialog) SetForegroundWindow(dialog);
    restore_focus(*s);
  }

  while (IsWindow(dialog) && !s->ended && (!keep_going || keep_going())) {
    MSG m{};
    const BOOL got = GetMessageW(&m, nullptr, 0, 0);
    if (got == 0) {
      // The quit belongs to the loop outside this one.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (got < 0) break;
    // Dialog keys are not checked here, because the filter set in create takes care of them.
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }

  --s->modal_loops;
  const INT_PTR result = s->result;
  // The owner is enabled first, so the activation goes back to it.
  if (disable_owner && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return result;
}

// Only records the result. A modal dialog is destroyed by run_modal once its loop notices, and a
// modeless one is merely hidden and still has to be destroyed by its owner.
bool DialogManager::end(HWND dialog, INT_PTR result) {
  auto s = states_.get(dialog);
  if (!s) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  s->ended = true;
  s->result = result;
  if (s->modal_loops == 0) {
    ShowWindow(dialog, SW_HIDE);
  } else {
    // Wakes the loop, which may be waiting for a message that never comes.
    PostMessageW(dialog, WM_NULL, 0, 0);
  }
  return true;
}

HWND DialogManager::dialog_of(HWND control) const {
  for (HWND h = GetParent(control); h; h = GetParent(h)) {
    if (states_.get(h)) return h;
    // GetParent gives the owner of a popup, so the walk stops at the first window that is not a
    // child and never strays into the owner's dialog.
    if (!(GetWindowLongW(h, GWL_STYLE) & WS_CHILD)) break;
  }
  return nullptr;
}

bool DialogManager::shown_before(HWND dialog) const {
  const user::Window* w = wm_.table().get(dialog);
  return w && w->shown_before;
}

HWND DialogManager::first_tab_stop(HWND dialog) const { return GetNextDlgTabItem(dialog, nullptr, FALSE); }

void DialogManager::restore_focus(DialogState& s) {
  HWND f = GetFocus();
  // A control inside the dialog that already has the focus keeps it; focus on the dialog window
  // itself moves on to a control.
  if (f && (f == s.hwnd || IsChild(s.hwnd, f)) && f != s.hwnd) return;
  HWND target = s.saved_focus;
  // The remembered control may have been destroyed, hidden or disabled since. Then the first tab
  // stop is used, and failing that the dialog itself.
  if (!target || !IsWindow(target) || !IsChild(s.hwnd, target) || !IsWindowVisible(target) ||
      !IsWindowEnabled(target))
    target = first_tab_stop(s.hwnd);
  if (target) {
    SetFocus(target);
    if (dialog_code(target) & DLGC_HASSETSEL) SendMessageW(target, EM_SETSEL, 0, -1);
  } else if (f != s.hwnd) {
    SetFocus(s.hwnd);
  }
}

// A disabled button only beeps. A missing one still sends the command, with a null handle, so
// Enter and Escape work in dialogs without such a button.
void DialogManager::press(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  if (button && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Returns true when the key was dealt with here, and false when the message should go on to its
// window.
bool DialogManager::is_dialog_message(HWND dialog, const MSG& msg) {
  // An open menu takes the keys itself.
  if (!msg.hwnd || !IsWindow(dialog) || room().tracker().active()) return false;
  if (msg.hwnd != dialog && !IsChild(dialog, msg.hwnd)) return false;
  if (msg.message == WM_KEYDOWN) {
    const UINT code = dialog_code(msg.hwnd, &msg);
    if (code & DLGC_WANTALLKEYS) return false;
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    HWND focus = GetFocus();
    switch (msg.wParam) {
      case VK_TAB: {
        if (code & DLGC_WANTTAB) return false;
        // When the focus lies outside the dialog the search starts from the beginning; Shift
        // reverses it.
        HWND next = GetNextDlgTabItem(dialog, focus && IsChild(dialog, focus) ? focus : nullptr, shift);
        if (next) {
          SetFocus(next);
          if (dialog_code(next) & DLGC_HASSETSEL) SendMessageW(next, EM_SETSEL, 0, -1);
          focus_moved(next);
        }
        return true;
      }
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN: {
        if (code & DLGC_WANTARROWS) return false;
        if (!focus || !IsChild(dialog, focus)) return true;
        HWND next = GetNextDlgGroupItem(dialog, focus, msg.wParam == VK_LEFT || msg.wParam == VK_UP);
        if (next && next != focus) {
          SetFocus(next);
          focus_moved(next);
          if (dialog_code(next) & DLGC_RADIOBUTTON) {
            // Arrows select automatic radio buttons as they pass; the other radio types only
            // receive the focus.
            const DWORD type = static_cast<DWORD>(GetWindowLongW(next, GWL_STYLE)) & BS_TYPEMASK;
            if (type == BS_AUTORADIOBUTTON) SendMessageW(next, BM_CLICK, 0, 0);
          }
        }
        return true;
      }
      case VK_RETURN: {
        if (focus && IsChild(dialog, focus) && is_push_button(dialog_code(focus))) {
          // A focused push button is pressed where it lives (a page of a sheet, say).
          press(GetParent(focus), GetDlgCtrlID(focus));
          return true;
        }
        const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
        // The dialog is asked by message so that its procedure can answer first. The reply carries
        // DC_HASDEFID in the high word and the id in the low word; without that mark Enter means
        // IDOK.
        press(dialog, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK);
        return true;
      }
      case VK_ESCAPE:
        press(dialog, IDCANCEL);
        return true;
      default:
        return false;
    }
  }
  if (msg.message == WM_CHAR) {
    // The keys handled above come as characters too when typed as text.
    if (msg.wParam != u'\t' && msg.wParam != u'\r' && msg.wParam != 0x1B) return false;
    return !(dialog_code(msg.hwnd, &msg) & DLGC_WANTALLKEYS);
  }
  return false;
}

// Keeps a single button drawn as default: the focused push button, else the one with default_id.
// With OK as default, focusing Cancel moves the look to Cancel, and moving on to an edit field
// returns it to OK. default_id itself does not change.
void DialogManager::track_default(DialogState& s, HWND focus) {
  HWND target = nullptr;
  if (focus && IsWindow(focus) && is_push_button(dialog_code(focus))) {
    target = focus;
  } else if (HWND def = GetDlgItem(s.hwnd, s.default_id); def && is_push_button(dialog_code(def))) {
    target = def;
  }
  if (target == s.shown_default) return;
  if (s.shown_default && IsWindow(s.shown_default)) SendMessageW(s.shown_default, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  s.shown_default = target;
  if (target) SendMessageW(target, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void DialogManager::focus_moved(HWND control) {
  HWND dlg = dialog_of(control);
  auto s = dlg ? states_.get(dlg) : nullptr;
  // Controls nested deeper, inside another window of the dialog, leave its saved focus and default
  // alone.
  if (!s || GetParent(control) != dlg) return;
  s->saved_focus = control;
  track_default(*s, control);
}

void DialogManager::set_default_id(HWND dialog, int id) {
  auto s = states_.get(dialog);
  if (!s) return;
  s->default_id = id;
  HWND focus = GetFocus();
  const bool focus_on_button = focus && IsChild(dialog, focus) && is_push_button(dialog_code(focus));
  // A focused push button keeps the default look; the new id shows once the focus moves off it.
  track_default(*s, focus_on_button ? focus : nullptr);
}

bool DialogManager::caption_ok_hit(HWND dialog, LPARAM client_point) const {
  const DWORD ex = static_cast<DWORD>(GetWindowLongW(dialog, GWL_EXSTYLE));
  const DWORD style = static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE));
  // WS_CAPTION is made of two style bits, so both are compared; a plain border alone must not
  // pass.
  if (!(ex & WS_EX_CAPTIONOKBTN) || (style & WS_CAPTION) != WS_CAPTION) return false;
  const user::Window* w = wm_.table().get(dialog);
  if (!w) return false;
  const RECT in = user::WindowTable::frame_insets(*w);
  // Caption points have negative client coordinates. Adding the frame insets makes them relative
  // to the window: y of -10 under a top inset of 24 becomes 14.
  const int x = GET_X_LPARAM(client_point) + in.left;
  const int y = GET_Y_LPARAM(client_point) + in.top;
  const int width = w->rect.right - w->rect.left;
  const RECT ok = user::metrics::caption_ok_rect(width);
  return x >= ok.left && x < ok.right && y >= ok.top && y < ok.bottom;
}

// The dialog procedure goes first, and a nonzero return ends the handling. The reply is then taken
// from DWL_MSGRESULT, except for messages it answers directly. Zero leads to the defaults below,
// provided the window still exists.
LRESULT DialogManager::default_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  auto s = states_.get(dlg);
  if (s && s->proc) {
    const INT_PTR r = s->proc(dlg, msg, wp, lp);
    if (r) {
      if (answers_directly(msg)) return r;
      return IsWindow(dlg) ? GetWindowLongW(dlg, DWL_MSGRESULT) : 0;
    }
    if (!IsWindow(dlg)) return 0;
  }
  switch (msg) {
    case WM_INITDIALOG:
      return TRUE;
    case DM_GETDEFID:
      return s ? MAKELONG(s->default_id, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      set_default_id(dlg, static_cast<int>(wp));
      return TRUE;
    case WM_NEXTDLGCTL: {
      // A nonzero low word of `lp` means `wp` is the window to focus; otherwise `wp` gives the
      // direction, nonzero for the previous control.
      HWND next = LOWORD(lp) ? reinterpret_cast<HWND>(wp) : GetNextDlgTabItem(dlg, GetFocus(), wp != 0);
      if (next) {
        SetFocus(next);
        focus_moved(next);
      }
      return 0;
    }
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(dlg, IDCANCEL);
      // A disabled cancel button blocks closing, while a missing one does not. Posting lets this
      // message finish before the dialog is ended.
      if (!cancel || IsWindowEnabled(cancel))
        PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_ACTIVATE:
      if (!s) break;
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND f = GetFocus();
        // Remembered on deactivation, so that the next activation returns to the same control.
        if (f && IsChild(dlg, f)) s->saved_focus = f;
      } else {
        restore_focus(*s);
      }
      return 0;
    case WM_SETFOCUS:
      if (s) restore_focus(*s);
      return 0;
    case WM_LBUTTONDOWN:
      if (caption_ok_hit(dlg, lp)) {
        PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return 0;
      }
      break;
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wp);
      // The dialog asks itself, which lets its procedure supply the background brush; null falls
      // back to the window colour.
      HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessageW(dlg, WM_CTLCOLORDLG, wp, reinterpret_cast<LPARAM>(dlg)));
      if (!brush) brush = GetSysColorBrush(COLOR_WINDOW);
      RECT rc{};
      GetClientRect(dlg, &rc);
      FillRect(dc, &rc, brush);
      return 1;
    }
    case WM_DESTROY:
      room().menu_bars().owner_destroyed(dlg);
      break;
    case WM_NCDESTROY:
      if (s) {
        // The controls draw with this font, so it may go only now, when the child windows are
        // already destroyed.
        if (s->font) DeleteObject(s->font);
        s->font = nullptr;
        states_.drop(dlg);
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(dlg, msg, wp, lp);
}

}  // namespace kp::controls
