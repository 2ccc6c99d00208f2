/*
 * Runs and draws the windows of the STATIC class. Messages come in through proc, which passes them
 * to the room's StaticControl; handle then finds the window's StaticState, which lives from
 * WM_CREATE to WM_NCDESTROY. Pictures, whether named by the template or set by a message, go
 * through set_image, which settles who deletes the old one, resizes the control and asks for a
 * repaint. paint works afresh from the current style, state and text.
 */
#include "ce/kernel.h"
#include "controls/static_control.h"

#include "base/text.h"
#include "controls/control_support.h"
#include "controls/controls_room.h"
#include "controls/resource_store.h"
#include "gdi/gdi.h"
#include "user/window_manager.h"

namespace kp::controls {

namespace {

// The type is one number in the masked bits, not a set of flags, so compare it whole: SS_ICON is
// 3, and a bit test for it would also match SS_CENTER (1) and SS_RIGHT (2).
DWORD type_of(DWORD style) { return style & SS_TYPEMASK; }
bool shows_image(DWORD t) { return t == SS_ICON || t == SS_BITMAP; }

// The text the static holds, read as its own drawing reads it: not asked
// of itself with two messages each time.
std::u16string_view own_text(HWND h) {
  // The view points into the window's own text and holds only until that text changes; an unknown
  // handle gives an empty view.
  const user::Window* w = user::current_window_manager().table().get(h);
  return w ? std::u16string_view(w->text) : std::u16string_view();
}

// A null or unknown handle gives 0 x 0, which fit_to_image takes as a reason to leave the
// control's size alone.
SIZE image_size(HANDLE image, DWORD type) {
  SIZE size{0, 0};
  if (!image) return size;
  if (type == SS_ICON) {
    if (auto icon = room().gdi().icon(static_cast<HICON>(image))) size = {icon->width(), icon->height()};
  } else {
    BITMAP bm{};
    if (GetObjectW(image, sizeof(bm), &bm)) size = {bm.bmWidth, bm.bmHeight};
  }
  return size;
}

}  // namespace

void StaticControl::register_class(user::WindowManager& wm) {
  WNDCLASSW wc{};
  wc.style = CS_DBLCLKS | CS_PARENTDC;
  wc.lpfnWndProc = &StaticControl::proc;
  wc.lpszClassName = WC_STATICW;
  wm.register_system_class(wc);
}

LRESULT StaticControl::proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return room().statics().handle(h, msg, wp, lp); }

void StaticControl::create(HWND h, StaticState& s, const CREATESTRUCTW& cs) {
  const DWORD style = static_cast<DWORD>(cs.style);
  support::set_tap_through(h, !(style & SS_NOTIFY));
  const DWORD t = type_of(style);
  if (!shows_image(t) || !cs.lpszName || !cs.lpszName[0]) return;
  // An icon or bitmap static names its picture in the template's text.
  if (!ResourceStore::number_of(cs.lpszName)) return;
  if (t == SS_ICON) {
    // The icon is the process's shared copy, so the control must not delete it; LoadBitmapW makes
    // a new bitmap, which the control has to delete itself.
    set_image(h, s, LoadIconW(cs.hInstance, cs.lpszName), false);
  } else {
    set_image(h, s, LoadBitmapW(cs.hInstance, cs.lpszName), true);
  }
}

// Returns the old picture only if the caller may still use it. With a template bitmap A, setting B
// deletes A and returns null; setting C then returns B, which is the program's to delete. Setting
// the same handle again deletes nothing, as it stays on show.
HANDLE StaticControl::set_image(HWND h, StaticState& s, HANDLE image, bool owned) {
  HANDLE old = s.image;
  const bool deleted = s.owns_image && old && old != image;
  if (deleted) DeleteObject(old);
  s.image = image;
  s.owns_image = owned;
  fit_to_image(h, s);
  InvalidateRect(h, nullptr, TRUE);
  // A picture the control made itself is gone; there is nothing to give back.
  return deleted ? nullptr : old;
}

void StaticControl::fit_to_image(HWND h, const StaticState& s) {
  const DWORD style = support::style_of(h);
  if (!shows_image(type_of(style)) || (style & SS_CENTERIMAGE) || !s.image) return;
  const SIZE size = image_size(s.image, type_of(style));
  if (size.cx > 0 && size.cy > 0)
    SetWindowPos(h, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT StaticControl::handle(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto s = states_.get(h);
  // Messages before WM_CREATE or after WM_NCDESTROY find no state and get the default handling, so
  // the cases below, apart from WM_CREATE, may use s without a check.
  if (!s && msg != WM_CREATE) return DefWindowProcW(h, msg, wp, lp);
  switch (msg) {
    case WM_CREATE:
      s = states_.make(h);
      create(h, *s, *reinterpret_cast<const CREATESTRUCTW*>(lp));
      return 0;
    case WM_NCDESTROY:
      if (s->owns_image && s->image) DeleteObject(s->image);
      states_.drop(h);
      break;
    case WM_STYLECHANGED:
      support::set_tap_through(h, !(support::style_of(h) & SS_NOTIFY));
      InvalidateRect(h, nullptr, TRUE);
      break;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_PAINT:
      paint(h, *s);
      return 0;
    case WM_ERASEBKGND:
      // Claims the background is erased: paint covers the whole client area for each type, and
      // erasing first would only flicker.
      return 1;
    case WM_LBUTTONUP:
      if (support::style_of(h) & SS_NOTIFY) support::notify_parent(h, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (support::style_of(h) & SS_NOTIFY) support::notify_parent(h, STN_DBLCLK);
      return 0;
    case WM_ENABLE:
      if (support::style_of(h) & SS_NOTIFY) support::notify_parent(h, wp ? STN_ENABLE : STN_DISABLE);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_SETTEXT: {
      // The same text again shows nothing new: a caption set on every tick paints nothing.
      const bool same = own_text(h) == kp::text::view(lp ? reinterpret_cast<LPCWSTR>(lp) : u"");
      // The comparison has to come before this call, which replaces the text it reads.
      const LRESULT r = DefWindowProcW(h, msg, wp, lp);
      if (!same) InvalidateRect(h, nullptr, TRUE);
      return r;
    }
    case WM_SETFONT: {
      const LRESULT r = DefWindowProcW(h, msg, wp, lp);
      InvalidateRect(h, nullptr, TRUE);
      return r;
    }
    case STM_GETICON:
      return type_of(support::style_of(h)) == SS_ICON ? reinterpret_cast<LRESULT>(s->image) : 0;
    case STM_SETICON:
      if (type_of(support::style_of(h)) != SS_ICON) return 0;
      return reinterpret_cast<LRESULT>(set_image(h, *s, reinterpret_cast<HANDLE>(wp), false));
    case STM_GETIMAGE:
      return reinterpret_cast<LRESULT>(s->image);
    case STM_SETIMAGE: {
      // Zero marks an image kind that statics do not show. It is also the value of SS_LEFT, so it
      // must be refused by itself, or IMAGE_CURSOR sent to a left-aligned text would pass the type
      // check.
      const DWORD want = wp == IMAGE_ICON ? SS_ICON : wp == IMAGE_BITMAP ? SS_BITMAP : 0;
      if (!want || type_of(support::style_of(h)) != want) return 0;
      return reinterpret_cast<LRESULT>(set_image(h, *s, reinterpret_cast<HANDLE>(lp), false));
    }
    default:
      break;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

void StaticControl::paint(HWND h, StaticState& s) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  RECT rc{};
  GetClientRect(h, &rc);
  const DWORD style = support::style_of(h);
  const DWORD t = type_of(style);
  // Asked for before any drawing, because the parent may also set the text colour in dc while
  // answering; the grey of a disabled text is set later and so wins.
  HBRUSH back = support::parent_colours(h, dc, WM_CTLCOLORSTATIC);
  auto fill = [&](int colour) {
    HBRUSH b = CreateSolidBrush(GetSysColor(colour));
    FillRect(dc, &rc, b);
    DeleteObject(b);
  };
  auto frame = [&](int colour) {
    FillRect(dc, &rc, back);
    HBRUSH b = CreateSolidBrush(GetSysColor(colour));
    FrameRect(dc, &rc, b);
    DeleteObject(b);
  };
  switch (t) {
    case SS_BLACKRECT:
      fill(COLOR_WINDOWFRAME);
      break;
    case SS_GRAYRECT:
      fill(COLOR_BTNSHADOW);
      break;
    case SS_WHITERECT:
      fill(COLOR_WINDOW);
      break;
    case SS_BLACKFRAME:
      frame(COLOR_WINDOWFRAME);
      break;
    case SS_GRAYFRAME:
      frame(COLOR_BTNSHADOW);
      break;
    case SS_WHITEFRAME:
      frame(COLOR_WINDOW);
      break;
    case SS_ICON:
    case SS_BITMAP: {
      FillRect(dc, &rc, back);
      if (!s.image) break;
      const SIZE size = image_size(s.image, t);
      int x = 0, y = 0;
      if (style & SS_CENTERIMAGE) {
        // A 32 wide picture in a 100 wide control starts at 34; in a 20 wide one it starts at -6
        // and is cut equally on both sides.
        x = (rc.right - size.cx) / 2;
        y = (rc.bottom - size.cy) / 2;
      }
      if (t == SS_ICON) {
        DrawIconEx(dc, x, y, static_cast<HICON>(s.image), 0, 0, 0, nullptr, DI_NORMAL);
      } else {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, s.image);
        BitBlt(dc, x, y, size.cx, size.cy, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
      }
      break;
    }
    default: {
      FillRect(dc, &rc, back);
      support::FontScope font(h, dc);
      SetBkMode(dc, TRANSPARENT);
      if (!IsWindowEnabled(h)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
      const std::u16string text(own_text(h));
      UINT format = DT_NOPREFIX | DT_EXPANDTABS;
      if (t == SS_CENTER)
        format |= DT_CENTER | DT_WORDBREAK;
      else if (t == SS_RIGHT)
        format |= DT_RIGHT | DT_WORDBREAK;
      else if (t == SS_LEFTNOWORDWRAP)
        format |= DT_LEFT | DT_SINGLELINE;
      else
        format |= DT_LEFT | DT_WORDBREAK;
      // DrawTextW centres vertically only with a single line, so word breaking is taken out again;
      // the horizontal alignment chosen above stays.
      if (style & SS_CENTERIMAGE) format = (format & ~static_cast<UINT>(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rc, format);
      break;
    }
  }
  EndPaint(h, &ps);
}

}  // namespace kp::controls
