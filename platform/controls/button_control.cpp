/*
 * Runs the button windows: it turns stylus, space bar and BM_ messages into a pressed look, a
 * check mark and a BN_CLICKED to the parent, and it draws the result. Windows call the static
 * proc, which passes on to one shared object that keeps a ButtonState for each window from
 * WM_CREATE to WM_NCDESTROY. Input handlers change the pressed look by sending BM_SETSTATE to
 * their own window, and a completed press ends in click. State changes mark the window as invalid,
 * and the drawing follows with WM_PAINT. The button type is read from the window style each time
 * it is needed, so a changed style takes effect without a copy to update.
 */
#include "ce/kernel.h"
#include "controls/button_control.h"

#include "base/text.h"
#include "controls/control_support.h"
#include "controls/controls_room.h"
#include "user/window_manager.h"

namespace kp::controls {

namespace {

// The type is a number in the low style bits, not a set of flags, so it has to be masked out and
// compared whole. Group boxes and owner-drawn buttons belong to none of the three families below.
DWORD type_of(DWORD style) { return style & BS_TYPEMASK; }
bool is_check(DWORD t) { return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE; }
bool is_radio(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }
bool is_push(DWORD t) { return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_USERBUTTON; }

// The text's place after the alignment styles; push buttons centre by
// default, check boxes and radio buttons start at the left.
UINT horizontal_of(DWORD style, bool push) {
  // BS_CENTER is BS_LEFT and BS_RIGHT together, so the two bits are compared as one value; the
  // default case is neither bit set.
  switch (style & BS_CENTER) {
    case BS_LEFT:
      return DT_LEFT;
    case BS_RIGHT:
      return DT_RIGHT;
    case BS_CENTER:
      return DT_CENTER;
    default:
      return push ? DT_CENTER : DT_LEFT;
  }
}
// Gives 0 for the top, 1 for the middle and 2 for the bottom, as draw_aligned_text takes it.
// Neither bit or both bits mean the middle.
int vertical_of(DWORD style) {
  switch (style & BS_VCENTER) {
    case BS_TOP:
      return 0;
    case BS_BOTTOM:
      return 2;
    default:
      return 1;
  }
}

void draw_check_mark(HDC dc, const RECT& box, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 2, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  const int x = box.left, y = box.top, w = box.right - box.left;
  // The height is taken to equal the width. A 12-pixel box at 0,0 gives the points 2,6 then 5,9
  // then 10,2.
  POINT pts[3] = {{x + 2, y + w / 2}, {x + w / 2 - 1, y + w - 3}, {x + w - 2, y + 2}};
  Polyline(dc, pts, 3);
  // The pen has to leave the device context before it is deleted, as GDI does not delete a
  // selected object properly.
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace

void ButtonControl::register_class(user::WindowManager& wm) {
  WNDCLASSW wc{};
  // With CS_DBLCLKS the second of two quick taps arrives as WM_LBUTTONDBLCLK, which handle treats
  // as an ordinary press.
  wc.style = CS_DBLCLKS | CS_PARENTDC;
  wc.lpfnWndProc = &ButtonControl::proc;
  wc.lpszClassName = WC_BUTTONW;
  wm.register_system_class(wc);
}

LRESULT ButtonControl::proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return room().buttons().handle(h, msg, wp, lp); }

// An unchanged state returns early, so repeated messages cause no repainting.
void ButtonControl::set_pushed(HWND h, ButtonState& s, bool pushed) {
  if (s.pushed == pushed) return;
  s.pushed = pushed;
  InvalidateRect(h, nullptr, FALSE);
}

void ButtonControl::set_check(HWND h, ButtonState& s, UINT check) {
  if (s.check == check) return;
  s.check = check;
  InvalidateRect(h, nullptr, TRUE);
}

// Automatic types change their own mark here; the others just report the click and leave the mark
// to the program.
void ButtonControl::click(HWND h, ButtonState& s) {
  const DWORD t = type_of(support::style_of(h));
  if (t == BS_AUTOCHECKBOX) {
    set_check(h, s, s.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
  } else if (t == BS_AUTO3STATE) {
    // The marks go round from unchecked (0) to checked (1) to indeterminate (2) and back to 0.
    set_check(h, s, (s.check + 1) % 3);
  } else if (t == BS_AUTORADIOBUTTON) {
    set_check(h, s, BST_CHECKED);
    // The other automatic radio buttons of its group let go, shown or not:
    // the group runs from a sibling with WS_GROUP up to the next one.
    HWND first = h;
    // Walks back to the sibling that starts the group, or to the first sibling if none has
    // WS_GROUP. With A (WS_GROUP), B, C and D (WS_GROUP), a click on C finds A; the loop below
    // then clears A and B and stops at D.
    while (!(support::style_of(first) & WS_GROUP)) {
      HWND prev = GetWindow(first, GW_HWNDPREV);
      if (!prev) break;
      first = prev;
    }
    for (HWND other = first; other; other = GetWindow(other, GW_HWNDNEXT)) {
      // The first one is exempt because it normally carries WS_GROUP itself and would end the loop
      // at once.
      if (other != first && (support::style_of(other) & WS_GROUP)) break;
      if (other != h && type_of(support::style_of(other)) == BS_AUTORADIOBUTTON)
        SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
    }
  }
  // The parent hears of the click after the marks have changed, so it reads the new state when it
  // asks for it.
  support::notify_parent(h, BN_CLICKED);
}

LRESULT ButtonControl::handle(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // This shared pointer keeps the state alive until the handler returns, even if the parent
  // destroys the button while it answers a notification.
  auto s = states_.get(h);
  // Messages that come before WM_CREATE or after WM_NCDESTROY find no state and get the default
  // handling.
  if (!s && msg != WM_CREATE) return DefWindowProcW(h, msg, wp, lp);
  switch (msg) {
    case WM_CREATE:
      s = states_.make(h);
      support::set_tap_through(h, type_of(support::style_of(h)) == BS_GROUPBOX);
      return 0;
    case WM_NCDESTROY:
      states_.drop(h);
      break;
    // The tap-through setting depends on the type, so it is worked out again when the style
    // changes.
    case WM_STYLECHANGED:
      support::set_tap_through(h, type_of(support::style_of(h)) == BS_GROUPBOX);
      break;
    case WM_GETDLGCODE: {
      const DWORD t = type_of(support::style_of(h));
      if (t == BS_GROUPBOX) return DLGC_STATIC;
      if (is_radio(t)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      // The default button is tested first because is_push accepts it too and would report it as
      // an ordinary one.
      if (t == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (is_push(t)) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      return DLGC_BUTTON;
    }
    case WM_PAINT:
      paint(h, *s);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painting covers the whole button
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (type_of(support::style_of(h)) == BS_GROUPBOX) return 0;
      SetFocus(h);
      // The capture brings later moves and the release here even when the stylus has left the
      // button.
      SetCapture(h);
      s->tracking = true;
      SendMessageW(h, BM_SETSTATE, TRUE, 0);
      return 0;
    case WM_MOUSEMOVE:
      // Sliding off the button lifts it and sliding back presses it again, while the tracking goes
      // on until the release.
      if (s->tracking) {
        RECT rc{};
        GetClientRect(h, &rc);
        const bool inside = PtInRect(&rc, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}) != 0;
        if (inside != s->pushed) SendMessageW(h, BM_SETSTATE, inside, 0);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s->tracking) {
        // This must be cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once. With
        // tracking still set, that handler would lift the button, was would be false and the click
        // would be lost.
        s->tracking = false;
        ReleaseCapture();
        RECT rc{};
        GetClientRect(h, &rc);
        const bool inside = PtInRect(&rc, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}) != 0;
        // Read before BM_SETSTATE clears it. A click needs both a release inside and a button that
        // was still pressed.
        const bool was = s->pushed;
        SendMessageW(h, BM_SETSTATE, FALSE, 0);
        if (inside && was) click(h, *s);
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the capture, so the press is given up without a click.
      if (s->tracking && reinterpret_cast<HWND>(lp) != h) {
        s->tracking = false;
        set_pushed(h, *s, false);
      }
      return 0;
    case WM_KEYDOWN:
      // A held key repeats WM_KEYDOWN; key_down lets the first one through, and the click waits
      // for WM_KEYUP.
      if (wp == VK_SPACE && !s->key_down) {
        s->key_down = true;
        SendMessageW(h, BM_SETSTATE, TRUE, 0);
        return 0;
      }
      break;
    case WM_KEYUP:
      if (wp == VK_SPACE && s->key_down) {
        s->key_down = false;
        const bool was = s->pushed;
        SendMessageW(h, BM_SETSTATE, FALSE, 0);
        if (was) click(h, *s);
        return 0;
      }
      break;
    case WM_CHAR:
      // The space was already dealt with as a key, so its character stops here.
      if (wp == u' ') return 0;
      break;
    case WM_SETFOCUS:
      s->focused = true;
      InvalidateRect(h, nullptr, FALSE);
      room().dialogs().focus_moved(h);
      if (support::style_of(h) & BS_NOTIFY) support::notify_parent(h, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      // Forgetting the key means that a space bar released after the focus has moved on makes no
      // click.
      s->key_down = false;
      // During a stylus press the look is left to the tracking and capture messages.
      if (s->pushed && !s->tracking) set_pushed(h, *s, false);
      InvalidateRect(h, nullptr, FALSE);
      if (support::style_of(h) & BS_NOTIFY) support::notify_parent(h, BN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_SETTEXT: {
      // The same text again shows nothing new: a caption set on every tick paints nothing.
      const bool same = support::window_text(h) == kp::text::view(lp ? reinterpret_cast<LPCWSTR>(lp) : u"");
      // The comparison has to come before this call, which stores the new text.
      const LRESULT r = DefWindowProcW(h, msg, wp, lp);
      if (!same) InvalidateRect(h, nullptr, TRUE);
      return r;
    }
    case BM_GETCHECK:
      return static_cast<LRESULT>(s->check);
    case BM_SETCHECK: {
      const DWORD t = type_of(support::style_of(h));
      UINT check = static_cast<UINT>(wp);
      // Values above 2 count as checked, and so does 2 on a type without a third state. Buttons
      // that are neither check boxes nor radio buttons ignore the message, and the parent is not
      // notified.
      if (check > BST_INDETERMINATE) check = BST_CHECKED;
      if (check == BST_INDETERMINATE && t != BS_3STATE && t != BS_AUTO3STATE) check = BST_CHECKED;
      if (is_check(t) || is_radio(t)) set_check(h, *s, check);
      return 0;
    }
    case BM_GETSTATE:
      // The check value sits in the low bits beside the flags: checked (1), pushed (4) and focused
      // (8) give 13.
      return static_cast<LRESULT>(s->check | (s->pushed ? BST_PUSHED : 0u) | (s->focused ? BST_FOCUS : 0u));
    case BM_SETSTATE:
      set_pushed(h, *s, wp != 0);
      return 0;
    case BM_SETSTYLE: {
      // The type changes; the other style bits stay.
      const DWORD style = support::style_of(h);
      const DWORD next = (style & ~BS_TYPEMASK) | (static_cast<DWORD>(wp) & BS_TYPEMASK);
      // Writing the style sends WM_STYLECHANGED, which brings the tap-through setting up to date.
      if (next != style) SetWindowLongW(h, GWL_STYLE, static_cast<LONG_PTR>(next));
      if (LOWORD(lp)) InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case BM_CLICK:
      // The click happens without a pressed look or a change of focus, and a disabled button
      // ignores it.
      if (IsWindowEnabled(h)) click(h, *s);
      return 0;
    case BM_GETIMAGE:
      return reinterpret_cast<LRESULT>(s->image);
    case BM_SETIMAGE: {
      HANDLE old = s->image;
      s->image = reinterpret_cast<HANDLE>(lp);
      InvalidateRect(h, nullptr, TRUE);
      // The former picture goes back to the sender, who can then free it; the button itself does
      // not.
      return reinterpret_cast<LRESULT>(old);
    }
    default:
      break;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// Draws the window in one of four ways: by the parent, as a push button, as a group box, or as a
// mark with text. Each way out after BeginPaint has succeeded must call EndPaint, or the window
// would stay invalid and be painted again and again.
void ButtonControl::paint(HWND h, ButtonState& s) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  RECT rc{};
  GetClientRect(h, &rc);
  const DWORD style = support::style_of(h);
  const DWORD t = type_of(style);
  const bool enabled = IsWindowEnabled(h) != 0;
  const std::u16string text = support::window_text(h);
  support::FontScope font(h, dc);
  SetBkMode(dc, TRANSPARENT);

  // The parent draws everything here, from the state bits and the rectangle it is sent; without a
  // parent nothing is drawn.
  if (t == BS_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(support::control_id(h));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (s.pushed ? ODS_SELECTED : 0u) | (s.focused ? ODS_FOCUS : 0u) | (enabled ? 0u : ODS_DISABLED);
    dis.hwndItem = h;
    dis.hDC = dc;
    dis.rcItem = rc;
    if (HWND parent = GetParent(h)) SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    EndPaint(h, &ps);
    return;
  }

  if (is_push(t)) {
    HBRUSH back = support::parent_colours(h, dc, WM_CTLCOLORBTN);
    FillRect(dc, &rc, back);
    // Pocket PC buttons: a white face in a one-pixel black frame, inverted
    // while pressed; the default one has a second frame.
    const COLORREF ink = enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT);
    HBRUSH face = CreateSolidBrush(s.pushed ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_WINDOW));
    FillRect(dc, &rc, face);
    DeleteObject(face);
    HBRUSH frame = CreateSolidBrush(enabled ? GetSysColor(COLOR_WINDOWFRAME) : GetSysColor(COLOR_GRAYTEXT));
    FrameRect(dc, &rc, frame);
    if (t == BS_DEFPUSHBUTTON) {
      RECT inner = rc;
      InflateRect(&inner, -1, -1);
      FrameRect(dc, &inner, frame);
    }
    DeleteObject(frame);
    RECT content = rc;
    InflateRect(&content, -3, -2);
    // The content moves one pixel right and down with the press.
    if (s.pushed) OffsetRect(&content, 1, 1);
    SetTextColor(dc, s.pushed ? GetSysColor(COLOR_WINDOW) : ink);
    if ((style & BS_ICON) && s.image) {
      // The icon is centred as 32 by 32, while the zero sizes in the call draw it at its own size.
      const int cx = 32, cy = 32;
      DrawIconEx(dc, content.left + (content.right - content.left - cx) / 2,
                 content.top + (content.bottom - content.top - cy) / 2, static_cast<HICON>(s.image), 0, 0, 0,
                 nullptr, DI_NORMAL);
    } else if ((style & BS_BITMAP) && s.image) {
      BITMAP bm{};
      GetObjectW(s.image, sizeof(bm), &bm);
      // A bitmap can be copied just from a device context that holds it. It is taken out again
      // before that context goes, and it is not deleted because it belongs to the program.
      HDC mem = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(mem, s.image);
      BitBlt(dc, content.left + (content.right - content.left - bm.bmWidth) / 2,
             content.top + (content.bottom - content.top - bm.bmHeight) / 2, bm.bmWidth, bm.bmHeight, mem, 0, 0,
             SRCCOPY);
      SelectObject(mem, old);
      DeleteDC(mem);
    } else {
      support::draw_aligned_text(dc, text, content, horizontal_of(style, true), vertical_of(style),
                                 (style & BS_MULTILINE) != 0);
    }
    if (s.focused && !s.pushed) {
      RECT f = rc;
      // One free pixel stays between frame and focus mark: a single frame takes pixel 0, so the
      // mark is at 2; the default button's frames take 0 and 1, so it is at 3.
      InflateRect(&f, t == BS_DEFPUSHBUTTON ? -3 : -2, t == BS_DEFPUSHBUTTON ? -3 : -2);
      DrawFocusRect(dc, &f);
    }
    EndPaint(h, &ps);
    return;
  }

  // The parent may set a text colour in dc while it answers. That is why ink is read after this
  // call, and why the grey of a disabled button is set in between.
  HBRUSH back = support::parent_colours(h, dc, WM_CTLCOLORSTATIC);
  FillRect(dc, &rc, back);
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  const COLORREF ink = GetTextColor(dc);

  if (t == BS_GROUPBOX) {
    SIZE ext{0, 0};
    // An empty caption is measured as "X", so that the line height, and with it the top of the
    // frame, stays the same. A height of 14 puts the frame's top line at 7, behind the middle of
    // the caption.
    GetTextExtentPoint32W(dc, text.empty() ? u"X" : text.c_str(), text.empty() ? 1 : static_cast<int>(text.size()),
                          &ext);
    RECT frame_rect{rc.left, rc.top + ext.cy / 2, rc.right, rc.bottom};
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    FrameRect(dc, &frame_rect, frame);
    DeleteObject(frame);
    if (!text.empty()) {
      // Filling this strip breaks the frame behind the caption. A text 40 pixels wide gives a
      // strip from 6 to 50 with the text at 8, so two pixels stay free on both sides.
      RECT label{rc.left + 6, rc.top, rc.left + 6 + ext.cx + 4, rc.top + ext.cy};
      FillRect(dc, &label, back);
      TextOutW(dc, label.left + 2, label.top, text.c_str(), static_cast<int>(text.size()));
    }
    EndPaint(h, &ps);
    return;
  }

  // Check boxes and radio buttons: a 12-pixel mark and the text beside it.
  constexpr int kMark = 12;
  const bool left_text = (style & BS_LEFTTEXT) != 0;
  // Centres the mark: in a button 20 pixels high it reaches from 4 to 16.
  const int top = rc.top + (rc.bottom - rc.top - kMark) / 2;
  RECT box = left_text ? RECT{rc.right - kMark, top, rc.right, top + kMark} : RECT{rc.left, top, rc.left + kMark, top + kMark};
  HBRUSH white = CreateSolidBrush(s.pushed ? GetSysColor(COLOR_3DLIGHT) : GetSysColor(COLOR_WINDOW));
  HPEN pen = CreatePen(PS_SOLID, 1, enabled ? GetSysColor(COLOR_WINDOWFRAME) : GetSysColor(COLOR_GRAYTEXT));
  HGDIOBJ old_pen = SelectObject(dc, pen);
  HGDIOBJ old_brush = SelectObject(dc, white);
  if (is_radio(t)) {
    Ellipse(dc, box.left, box.top, box.right, box.bottom);
    if (s.check == BST_CHECKED) {
      HBRUSH dot = CreateSolidBrush(ink);
      SelectObject(dc, dot);
      Ellipse(dc, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
      // Selecting white again frees the dot's brush for deletion.
      SelectObject(dc, white);
      DeleteObject(dot);
    }
  } else {
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
    if (s.check == BST_CHECKED) {
      draw_check_mark(dc, box, ink);
    } else if (s.check == BST_INDETERMINATE) {
      RECT in = box;
      // The third state is a grey square of 6 by 6 pixels in the middle of the box.
      InflateRect(&in, -3, -3);
      HBRUSH grey = CreateSolidBrush(GetSysColor(COLOR_GRAYTEXT));
      FillRect(dc, &in, grey);
      DeleteObject(grey);
    }
  }
  // The old brush and pen go back first, because the ones made here must not be selected when they
  // are deleted.
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(white);
  DeleteObject(pen);
  RECT label = left_text ? RECT{rc.left, rc.top, box.left - 4, rc.bottom} : RECT{box.right + 4, rc.top, rc.right, rc.bottom};
  support::draw_aligned_text(dc, text, label, horizontal_of(style, false), vertical_of(style),
                             (style & BS_MULTILINE) != 0);
  if (s.focused) {
    // The focus mark surrounds the text area and leaves out the box or circle.
    RECT f = label;
    InflateRect(&f, 1, 0);
    DrawFocusRect(dc, &f);
  }
  EndPaint(h, &ps);
}

}  // namespace kp::controls
