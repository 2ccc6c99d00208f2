/*
 * Runs the tab control: a row of tabs along the top or bottom edge, one of them chosen. handle
 * keeps the tabs in the window's TabState, and layout turns their texts into rectangles after an
 * insertion, a deletion, or a change of text, font or size. Hit testing and paint both use those
 * stored rectangles. A tap changes the choice through select_by_tap, which asks and tells the
 * parent, while TCM_SETCURSEL changes it silently.
 */
#include "ce/kernel.h"
#include "controls/tab_control.h"

#include "base/text.h"
#include "ce/gdi.h"
#include "controls/control_support.h"
#include "controls/controls_room.h"
#include "user/window_manager.h"

namespace kp::controls {

namespace {
// Added once to the text's width; as paint centres the text, half of it, 6, falls on each side.
constexpr int kTabPadding = 12;
}

void TabControl::register_class(user::WindowManager& wm) {
  WNDCLASSW wc{};
  wc.style = CS_PARENTDC;
  wc.lpfnWndProc = &TabControl::proc;
  wc.lpszClassName = WC_TABCONTROLW;
  wm.register_system_class(wc);
}

LRESULT TabControl::proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return room().tabs().handle(h, msg, wp, lp); }

RECT TabControl::row(HWND h) const {
  RECT rc{};
  GetClientRect(h, &rc);
  if (support::style_of(h) & TCS_BOTTOM) return RECT{0, rc.bottom - TAB_ROW_HEIGHT, rc.right, rc.bottom};
  return RECT{0, 0, rc.right, TAB_ROW_HEIGHT};
}

// Places the tabs side by side from the left, with no limit at the window's right edge: texts 30
// and 20 wide give tabs from 0 to 42 and from 42 to 74. Measuring needs the same font as paint, or
// the texts would not fit their tabs.
void TabControl::layout(HWND h, TabState& s) {
  const RECT r = row(h);
  HDC dc = GetDC(h);
  int x = 0;
  if (dc) {
    support::FontScope font(h, dc);
    for (TabState::Tab& t : s.tabs) {
      SIZE size{0, 0};
      GetTextExtentPoint32W(dc, t.text.c_str(), static_cast<int>(t.text.size()), &size);
      const int w = static_cast<int>(size.cx) + kTabPadding;
      t.rect = RECT{x, r.top, x + w, r.bottom};
      x += w;
    }
  }
  // Released only after the block above has ended, so that FontScope is finished with dc first.
  if (dc) ReleaseDC(h, dc);
  InvalidateRect(h, nullptr, TRUE);
}

// Returns whether the tab is the chosen one afterwards. The parent can refuse by answering
// TCN_SELCHANGING with a nonzero value. The new index is stored before TCN_SELCHANGE goes out, so
// a parent that asks for TCM_GETCURSEL in its handler gets the new tab.
bool TabControl::select_by_tap(HWND h, TabState& s, int index) {
  if (index == s.current) return true;
  HWND parent = GetParent(h);
  NMHDR hdr{h, static_cast<UINT_PTR>(GetDlgCtrlID(h)), static_cast<UINT>(TCN_SELCHANGING)};
  if (parent && SendMessageW(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr))) return false;
  // The parent's handler may have destroyed the control or deleted tabs, so the state is looked up
  // again: if tab 2 of three was tapped and one tab is now gone, the index is past the end and
  // nothing changes.
  auto still = states_.get(h);
  if (!still || index >= static_cast<int>(still->tabs.size())) return false;
  still->current = index;
  InvalidateRect(h, nullptr, TRUE);
  hdr.code = static_cast<UINT>(TCN_SELCHANGE);
  if (parent) SendMessageW(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
  return true;
}

LRESULT TabControl::handle(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto s = states_.get(h);
  if (!s && msg != WM_CREATE) return DefWindowProcW(h, msg, wp, lp);
  switch (msg) {
    case WM_CREATE:
      states_.make(h);
      return 0;
    case WM_NCDESTROY:
      states_.drop(h);
      break;
    case WM_SIZE:
    case WM_SETFONT: {
      // The default handling stores the new font first; layout then measures with it.
      const LRESULT r = msg == WM_SETFONT ? DefWindowProcW(h, msg, wp, lp) : 0;
      layout(h, *s);
      return r;
    }
    case WM_PAINT:
      paint(h, *s);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN: {
      const POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      for (std::size_t i = 0; i < s->tabs.size(); ++i) {
        if (PtInRect(&s->tabs[i].rect, p)) {
          select_by_tap(h, *s, static_cast<int>(i));
          break;
        }
      }
      return 0;
    }
    case TCM_GETITEMCOUNT:
      return static_cast<LRESULT>(s->tabs.size());
    case TCM_INSERTITEMW: {
      const auto* item = reinterpret_cast<const TCITEMW*>(lp);
      if (!item) return -1;
      TabState::Tab t;
      if ((item->mask & TCIF_TEXT) && item->pszText) t.text = text::view(item->pszText);
      if (item->mask & TCIF_PARAM) t.param = item->lParam;
      // An index past the end appends the tab, and the place really used is returned.
      const std::size_t at = std::min<std::size_t>(wp, s->tabs.size());
      s->tabs.insert(s->tabs.begin() + static_cast<std::ptrdiff_t>(at), std::move(t));
      // The first tab inserted becomes the chosen one. Later the choice stays with the same tab:
      // with tab 1 chosen, inserting at 0 or 1 moves it to 2, while inserting at 2 leaves it at 1.
      if (s->current < 0)
        s->current = 0;
      else if (static_cast<std::size_t>(s->current) >= at)
        ++s->current;
      layout(h, *s);
      return static_cast<LRESULT>(at);
    }
    case TCM_SETITEMW:
    case TCM_GETITEMW: {
      auto* item = reinterpret_cast<TCITEMW*>(lp);
      if (!item || wp >= s->tabs.size()) return FALSE;
      TabState::Tab& t = s->tabs[wp];
      if (msg == TCM_SETITEMW) {
        if ((item->mask & TCIF_TEXT) && item->pszText) t.text = text::view(item->pszText);
        if (item->mask & TCIF_PARAM) t.param = item->lParam;
        layout(h, *s);
      } else {
        if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0)
          text::copy_to(item->pszText, static_cast<std::size_t>(item->cchTextMax), t.text);
        if (item->mask & TCIF_PARAM) item->lParam = t.param;
      }
      return TRUE;
    }
    case TCM_DELETEITEM:
      if (wp >= s->tabs.size()) return FALSE;
      s->tabs.erase(s->tabs.begin() + static_cast<std::ptrdiff_t>(wp));
      // If the last of three tabs was chosen and is deleted, the choice goes from 2 to 1; deleting
      // the only tab gives -1, meaning none.
      if (s->current >= static_cast<int>(s->tabs.size())) s->current = static_cast<int>(s->tabs.size()) - 1;
      layout(h, *s);
      return TRUE;
    case TCM_DELETEALLITEMS:
      s->tabs.clear();
      s->current = -1;
      layout(h, *s);
      return TRUE;
    case TCM_GETCURSEL:
      return s->current;
    case TCM_SETCURSEL: {
      const int old = s->current;
      // An index out of range leaves the choice as it was and returns -1, which is also the answer
      // when no tab was chosen before.
      if (static_cast<int>(wp) < 0 || wp >= s->tabs.size()) return -1;
      s->current = static_cast<int>(wp);
      InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    case TCM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lp);
      if (!r || wp >= s->tabs.size()) return FALSE;
      *r = s->tabs[wp].rect;
      return TRUE;
    }
    case TCM_ADJUSTRECT: {
      // Between the window and the display area above (or below) the tabs.
      auto* r = reinterpret_cast<RECT*>(lp);
      if (!r) return 0;
      const bool bottom = (support::style_of(h) & TCS_BOTTOM) != 0;
      const int d = wp ? TAB_ROW_HEIGHT : -TAB_ROW_HEIGHT;
      if (bottom)
        r->bottom -= d;
      else
        r->top -= d;
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

void TabControl::paint(HWND h, TabState& s) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  RECT rc{};
  GetClientRect(h, &rc);
  FillRect(dc, &rc, support::parent_colours(h, dc, WM_CTLCOLORSTATIC));
  const RECT strip = row(h);
  const bool bottom = (support::style_of(h) & TCS_BOTTOM) != 0;
  // The line runs along the edge of the strip that touches the page. It is drawn before the tabs,
  // so that the chosen one can cover its part of it.
  RECT line = bottom ? RECT{0, strip.top, rc.right, strip.top + 1} : RECT{0, strip.bottom - 1, rc.right, strip.bottom};
  FillRect(dc, &line, GetSysColorBrush(COLOR_WINDOWFRAME));
  support::FontScope font(h, dc);
  SetBkMode(dc, TRANSPARENT);
  for (std::size_t i = 0; i < s.tabs.size(); ++i) {
    const TabState::Tab& t = s.tabs[i];
    RECT r = t.rect;
    const bool current = static_cast<int>(i) == s.current;
    // The chosen tab joins the page: no line between them.
    FillRect(dc, &r, GetSysColorBrush(current ? COLOR_WINDOW : COLOR_3DLIGHT));
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    if (current) {
      // Covers the tab's frame on the page side, one pixel short at each end to keep the side
      // borders: for a tab from 0 to 42 it runs from 1 to 41.
      RECT join = bottom ? RECT{r.left + 1, r.top, r.right - 1, r.top + 1} : RECT{r.left + 1, r.bottom - 1, r.right - 1, r.bottom};
      FillRect(dc, &join, GetSysColorBrush(COLOR_WINDOW));
    }
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawTextW(dc, t.text.c_str(), static_cast<int>(t.text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  EndPaint(h, &ps);
}

}  // namespace kp::controls
