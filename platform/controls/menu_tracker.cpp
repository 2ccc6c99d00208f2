/*
 * Runs a pop-up menu as a modal loop. track() makes the session, opens the first level and pumps
 * the thread's messages until finish() marks the session done, the owner window goes or the
 * message queue quits. Stylus messages reach handle() through the window procedure and are
 * resolved to a level and row by locate(), while keys are taken straight from the loop. The open
 * pop-ups stand in session_->levels, outermost first, and the innermost holds the capture. Sent
 * messages can change the menu or the session, so code looks both up again after them.
 */
#include "ce/kernel.h"
#include "controls/menu_tracker.h"

#include <algorithm>

#include "ce/gdi.h"
#include "controls/controls_room.h"
#include "controls/menu_table.h"
#include "kernel/kernel.h"
#include "user/window_manager.h"

namespace kp::controls {

namespace {

// The left inset leaves room for the check mark, which paint() draws 5 to 13 pixels into the row.
// The right one leaves room for the pop-up arrow, which starts 9 pixels from the row's end.
constexpr int kTextLeft = 18;
constexpr int kTextRight = 12;
constexpr int kMinWidth = 60;

HFONT menu_font() { return static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

// Covers key-up and character messages too, so that track() can keep the whole range from the
// program's windows while it acts on WM_KEYDOWN alone.
bool is_keyboard(UINT msg) { return msg >= WM_KEYFIRST && msg <= WM_KEYLAST; }

}  // namespace

void MenuTracker::register_class(user::WindowManager& wm) {
  WNDCLASSW wc{};
  // With this style the second of two quick taps arrives as WM_LBUTTONDBLCLK, which handle()
  // treats as another tap down.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &MenuTracker::proc;
  wc.lpszClassName = WC_MENUW;
  wm.register_system_class(wc);
}

LRESULT MenuTracker::proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return room().tracker().handle(h, msg, wp, lp); }

// The pointer goes into the levels vector, so opening or closing a level can invalidate it. Null
// is a normal answer for a window whose level has already been taken off the list.
MenuTracker::Level* MenuTracker::level_of(HWND h) {
  if (!session_) return nullptr;
  for (Level& l : session_->levels)
    if (l.window == h) return &l;
  return nullptr;
}

// First client row of the item area: 1 below the frame, or 15 when an arrow row of 14 comes first.
int MenuTracker::view_top(const Level& l) const { return 1 + (l.scrolls ? kArrowHeight : 0); }

// End of the item area, exclusive. In a window 320 high this is 319, or 305 when the menu scrolls.
int MenuTracker::view_bottom(const Level& l) const {
  RECT rc{};
  GetClientRect(l.window, &rc);
  return rc.bottom - 1 - (l.scrolls ? kArrowHeight : 0);
}

// A row that is only partly in view gives an empty rectangle, so it cannot be hit. With scroll 40
// and an item area from 15 to 305, a row at 320 to 340 lands at 295 to 315 and counts as out of
// sight. A bad index also gives an empty rectangle.
RECT MenuTracker::row_on_screen(const Level& l, int item) const {
  if (item < 0 || static_cast<std::size_t>(item) >= l.rows.size()) return {};
  RECT r = l.rows[static_cast<std::size_t>(item)];
  OffsetRect(&r, 0, view_top(l) - l.scroll);
  if (r.top < view_top(l) || r.bottom > view_bottom(l)) return {};
  POINT o{0, 0};
  ClientToScreen(l.window, &o);
  OffsetRect(&r, o.x, o.y);
  return r;
}

bool MenuTracker::open_level(HMENU menu, POINT at, UINT flags, const RECT* exclude, int parent_item) {
  MenuData* data = menus_.get(menu);
  if (!data) return false;
  // The owner hears of the pop-up before it is measured, so items it changes now are laid out
  // correctly. Its handler may also destroy the menu or end the session, hence the second lookup
  // before either is used.
  if (session_->owner) {
    const int index = static_cast<int>(session_->levels.size());
    SendMessageW(session_->owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(index, FALSE));
    data = menus_.get(menu);
    if (!data || !session_) return false;
  }
  Level l;
  l.menu = menu;
  l.parent_item = parent_item;

  // Measure the rows with the menu's font.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, menu_font());
  int width = kMinWidth;
  bool any_popup = false;
  int y = 0;
  for (const MenuItemData& item : data->items) {
    const int h = item.separator() ? kSeparatorHeight : kItemHeight;
    // Rows are stored from 0 without frame, arrow row or scroll offset; view_top() and the scroll
    // are added on use. The right edge waits until the widest text is known.
    l.rows.push_back(RECT{1, y, 0, y + h});
    y += h;
    if (item.popup) any_popup = true;
    if (!item.separator()) {
      SIZE size{0, 0};
      GetTextExtentPoint32W(dc, item.text.c_str(), static_cast<int>(item.text.size()), &size);
      width = std::max(width, static_cast<int>(size.cx) + kTextLeft + kTextRight);
    }
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  if (any_popup) width += 10;
  const int screen_w = wm_.screen_width(), screen_h = wm_.screen_height();
  // Two pixels more for the frame on both sides. The height gets the same below: three items and a
  // separator make 3 * 20 + 7 = 67, so the window is 69 high.
  width = std::min(width + 2, screen_w);
  for (RECT& r : l.rows) r.right = width - 1;
  int height = y + 2;
  // A menu taller than the screen fills it exactly, and its arrow rows then take their space from
  // the item area.
  if (height > screen_h) {
    l.scrolls = true;
    height = screen_h;
  }

  int x = at.x, top = at.y;
  if (flags & TPM_RIGHTALIGN)
    x -= width;
  else if (flags & TPM_CENTERALIGN)
    x -= width / 2;
  if (flags & TPM_BOTTOMALIGN)
    top -= height;
  else if (flags & TPM_VCENTERALIGN)
    top -= height / 2;
  // Off the bottom: above the point instead, or as low as it fits.
  if (top + height > screen_h) top = (flags & TPM_BOTTOMALIGN) ? screen_h - height : std::max(0, at.y - height);
  // Catches a point far below the screen. With height 100, screen 320 and a point at 700, the flip
  // above gives 600 and this brings it to 220.
  if (top + height > screen_h) top = screen_h - height;
  // The pop-up moves below the excluded rectangle if it fits there, else above it. When neither
  // side has room it stays where it was and overlaps.
  if (exclude) {
    const RECT mine{x, top, x + width, top + height};
    RECT overlap{};
    if (IntersectRect(&overlap, &mine, exclude)) {
      if (exclude->bottom + height <= screen_h)
        top = exclude->bottom;
      else if (exclude->top - height >= 0)
        top = exclude->top - height;
    }
  }
  // The inner max keeps the upper bound from falling below 0, since std::clamp needs its bounds in
  // order.
  x = std::clamp(x, 0, std::max(0, screen_w - width));
  top = std::clamp(top, 0, std::max(0, screen_h - height));

  // The window is made and shown without activation, so the program's own window stays active
  // while the menu is open.
  l.window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, WC_MENUW, u"", WS_POPUP, x, top, width, height,
                             nullptr, nullptr, nullptr, nullptr);
  if (!l.window) return false;
  // The level must be listed before SetCapture. The level that loses the capture is told the new
  // window's handle, and handle() cancels the menu if it does not find that window among the
  // levels.
  session_->levels.push_back(std::move(l));
  ShowWindow(session_->levels.back().window, SW_SHOWNA);
  SetCapture(session_->levels.back().window);
  return true;
}

// Keeps levels 0 to `level` and closes the rest from the innermost outwards. Each level leaves the
// list before its window is destroyed, so messages sent during the destruction find no level and
// cannot cancel the menu.
void MenuTracker::close_levels_after(std::size_t level) {
  if (!session_) return;
  while (session_->levels.size() > level + 1) {
    HWND w = session_->levels.back().window;
    session_->levels.pop_back();
    if (IsWindow(w)) DestroyWindow(w);
  }
  // The innermost level that is left must take the capture back, or taps outside it would no
  // longer reach the menu.
  if (!session_->levels.empty()) {
    Level& l = session_->levels.back();
    if (IsWindow(l.window)) SetCapture(l.window);
  }
}

// Only records the answer, where 0 means cancelled; track() closes the windows once its loop sees
// `done`. The first answer stands and later calls change nothing.
void MenuTracker::finish(UINT chosen) {
  if (!session_ || session_->done) return;
  session_->done = true;
  session_->chosen = chosen;
  // The loop may be waiting for a message.
  if (!session_->levels.empty()) PostMessageW(session_->levels.front().window, WM_NULL, 0, 0);
}

// The sign is a session that still lists a first window which the window table no longer knows.
bool MenuTracker::orphaned() const {
  return session_ && !session_->levels.empty() && !wm_.table().get(session_->levels.front().window);
}

void MenuTracker::cancel() {
  // No loop is left to notice `done` here, so the session is dropped at once.
  if (orphaned()) {
    session_.reset();
    return;
  }
  finish(0);
}

// Acts on an item as a finished choice: a pop-up opens beside its row, a command ends the menu.
// Disabled items and separators do nothing and leave the menu open.
void MenuTracker::activate(std::size_t level, int item) {
  if (!session_ || level >= session_->levels.size()) return;
  Level& l = session_->levels[level];
  MenuData* data = menus_.get(l.menu);
  if (!data || item < 0 || static_cast<std::size_t>(item) >= data->items.size()) return;
  // A copy, because closing levels and telling the owner can run code that changes the menu's
  // items.
  const MenuItemData it = data->items[static_cast<std::size_t>(item)];
  if (!it.enabled()) return;
  if (it.popup) {
    close_levels_after(level);
    RECT row = row_on_screen(session_->levels[level], item);
    RECT window{};
    GetWindowRect(session_->levels[level].window, &window);
    // A row scrolled out of sight has no place on the screen, so the top of the parent window
    // stands in for it.
    if (IsRectEmpty(&row)) row = RECT{window.left, window.top, window.right, window.top + kItemHeight};
    POINT at{window.right - 2, row.top};
    // The side is chosen by the minimum width, as the real one is not measured yet. On a screen
    // 240 wide with a parent ending at 200, 198 + 60 passes 240, so the pop-up goes to the left.
    // open_level() clamps whatever still sticks out.
    const UINT flags = at.x + kMinWidth > wm_.screen_width() ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
    if (flags == TPM_RIGHTALIGN) at.x = window.left + 2;
    open_level(it.popup, at, flags, nullptr, item);
    return;
  }
  finish(it.id);
}

// Returns false when the point is outside every level, and `level` is then untouched. On true,
// `arrow` is -1 or 1 over an arrow row, and `item` is -1 on the frame, an arrow row or a partly
// hidden row. Separators do yield their index.
bool MenuTracker::locate(POINT screen, std::size_t& level, int& item, int& arrow) const {
  arrow = 0;
  item = -1;
  // From the innermost level outwards, since a child overlaps its parent and lies on top.
  for (std::size_t i = session_->levels.size(); i-- > 0;) {
    const Level& l = session_->levels[i];
    RECT window{};
    GetWindowRect(l.window, &window);
    if (!PtInRect(&window, screen)) continue;
    level = i;
    // A plain WS_POPUP window has no border of its own, so this offset can be compared with the
    // client positions from view_top() and view_bottom().
    const int y = screen.y - window.top;
    if (l.scrolls && y < view_top(l)) {
      arrow = -1;
      return true;
    }
    if (l.scrolls && y >= view_bottom(l)) {
      arrow = 1;
      return true;
    }
    for (std::size_t r = 0; r < l.rows.size(); ++r) {
      const RECT row = row_on_screen(l, static_cast<int>(r));
      if (PtInRect(&row, screen)) item = static_cast<int>(r);
    }
    return true;
  }
  return false;
}

void MenuTracker::tap_down(POINT screen) {
  std::size_t level = 0;
  int item = -1, arrow = 0;
  if (!locate(screen, level, item, arrow)) {
    cancel();
    return;
  }
  Level& l = session_->levels[level];
  if (arrow) {
    const int content = l.rows.empty() ? 0 : static_cast<int>(l.rows.back().bottom);
    const int view = view_bottom(l) - view_top(l);
    // One tap moves by one item. With 400 pixels of rows and 290 in view the scroll stops at 110,
    // so the sixth tap moves 10 pixels and not 20.
    l.scroll = std::clamp(l.scroll + arrow * kItemHeight, 0, std::max(0, content - view));
    InvalidateRect(l.window, nullptr, TRUE);
    return;
  }
  // A tap on an outer level closes the pop-ups that were opened from it, even when it hits the
  // frame or a separator.
  close_levels_after(level);
  Level& kept = session_->levels[level];
  kept.hot = item;
  InvalidateRect(kept.window, nullptr, TRUE);
  MenuData* data = menus_.get(kept.menu);
  // Pop-ups open when the stylus goes down; commands wait for tap_up(), so the user can still
  // slide to another item.
  if (data && item >= 0 && data->items[static_cast<std::size_t>(item)].popup) activate(level, item);
}

// The item under the stylus at release is the one chosen, wherever the tap began. Releasing
// outside, on an arrow row or on a pop-up item leaves the menu open.
void MenuTracker::tap_up(POINT screen) {
  std::size_t level = 0;
  int item = -1, arrow = 0;
  if (!locate(screen, level, item, arrow) || arrow || item < 0) return;
  MenuData* data = menus_.get(session_->levels[level].menu);
  if (!data || data->items[static_cast<std::size_t>(item)].popup) return;
  activate(level, item);
}

// Keys go to the innermost level only.
void MenuTracker::key(UINT vk) {
  if (!session_ || session_->levels.empty()) return;
  const std::size_t level = session_->levels.size() - 1;
  Level& l = session_->levels[level];
  MenuData* data = menus_.get(l.menu);
  if (!data) return;
  const int n = static_cast<int>(data->items.size());
  // Moves the highlight to the next enabled item in the given direction, wrapping at the ends. It
  // tries each item once, so a menu with nothing enabled keeps its highlight, and an empty one
  // never reaches the division by n.
  auto step = [&](int dir) {
    for (int i = 1; i <= n; ++i) {
      // With nothing highlighted, down starts at the first item and up at the last: for n = 5, (-1
      // + 1 + 10) % 5 = 0 and (0 - 1 + 10) % 5 = 4. Adding 2n keeps the left side from going
      // negative.
      const int next = ((l.hot < 0 ? (dir > 0 ? -1 : 0) : l.hot) + dir * i + n * 2) % n;
      if (data->items[static_cast<std::size_t>(next)].enabled()) {
        l.hot = next;
        const RECT row = l.rows[static_cast<std::size_t>(next)];
        const int view = view_bottom(l) - view_top(l);
        // Scrolls just far enough to show the whole row. With 290 in view and no scroll, a row
        // ending at 320 gives a scroll of 30.
        if (row.top < l.scroll) l.scroll = row.top;
        if (row.bottom > l.scroll + view) l.scroll = row.bottom - view;
        InvalidateRect(l.window, nullptr, TRUE);
        return;
      }
    }
  };
  switch (vk) {
    case VK_ESCAPE:
    case VK_LEFT:
      // In a deeper level both keys go back one level. In the first, Escape cancels and Left does
      // nothing.
      if (level == 0) {
        if (vk == VK_ESCAPE) cancel();
      } else {
        close_levels_after(level - 1);
      }
      break;
    case VK_UP:
      step(-1);
      break;
    case VK_DOWN:
      step(1);
      break;
    case VK_RIGHT:
      // Right opens pop-ups but does not choose commands; choose() relies on this key.
      if (l.hot >= 0 && data->items[static_cast<std::size_t>(l.hot)].popup) activate(level, l.hot);
      break;
    case VK_RETURN:
      if (l.hot >= 0) activate(level, l.hot);
      break;
    default:
      break;
  }
}

UINT MenuTracker::track(HMENU menu, UINT flags, POINT at, HWND owner, const RECT* exclude, bool& shown) {
  shown = false;
  // A session left by an ended process would otherwise block every later menu.
  if (orphaned()) session_.reset();
  if (session_ || !kernel::current_thread() || !menus_.get(menu)) return 0;
  session_ = std::make_unique<Session>();
  session_->owner = owner && IsWindow(owner) ? owner : nullptr;
  session_->flags = flags;
  if (!open_level(menu, at, flags, exclude, -1)) {
    close_levels_after(0);
    if (session_ && !session_->levels.empty() && IsWindow(session_->levels.front().window))
      DestroyWindow(session_->levels.front().window);
    session_.reset();
    return 0;
  }
  shown = true;
  bool quit = false;
  WPARAM quit_code = 0;
  while (session_ && !session_->done) {
    // The program may destroy the owner while its messages are handled here; the menu then closes
    // with 0.
    if (owner && !IsWindow(owner)) break;
    MSG m{};
    // No window filter, so the thread's other windows still paint and get their timers while the
    // menu is open.
    const BOOL got = GetMessageW(&m, nullptr, 0, 0);
    if (got <= 0) {
      quit = got == 0;
      quit_code = m.wParam;
      break;
    }
    // Keys are swallowed whichever window they were meant for, so the program sees none of them
    // during the menu.
    if (is_keyboard(m.message)) {
      if (m.message == WM_KEYDOWN) key(static_cast<UINT>(m.wParam));
      continue;
    }
    DispatchMessageW(&m);
  }
  const UINT chosen = session_ && session_->done ? session_->chosen : 0;
  if (session_) {
    // The handles are copied and the session dropped before the capture is released and the
    // windows go. The messages this causes then find no session to act on.
    std::vector<HWND> windows;
    for (const Level& l : session_->levels) windows.push_back(l.window);
    session_.reset();
    ReleaseCapture();
    for (HWND w : windows)
      if (IsWindow(w)) DestroyWindow(w);
  }
  // The loop took WM_QUIT from the queue, so it is posted again with its code for the program's
  // own message loop.
  if (quit) PostQuitMessage(static_cast<int>(quit_code));
  return chosen;
}

LRESULT MenuTracker::handle(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Level* l = level_of(h);
  switch (msg) {
    case WM_PAINT:
      paint(h);
      return 0;
    case WM_ERASEBKGND:
      // paint() fills the whole window itself, so erasing first would only add flicker.
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP: {
      if (!l || !session_ || session_->done) return 0;
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      // With the capture held, the point may lie over another level or outside all of them, so it
      // is resolved in screen coordinates.
      ClientToScreen(h, &p);
      if (msg == WM_LBUTTONUP)
        tap_up(p);
      else
        tap_down(p);
      return 0;
    }
    case WM_MOUSEMOVE: {
      // Dragging moves the highlight only within the level under the stylus; it opens and closes
      // nothing.
      if (!l || !session_ || session_->done || !(wp & MK_LBUTTON)) return 0;
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ClientToScreen(h, &p);
      std::size_t level = 0;
      int item = -1, arrow = 0;
      if (locate(p, level, item, arrow) && !arrow && session_->levels[level].hot != item) {
        session_->levels[level].hot = item;
        InvalidateRect(session_->levels[level].window, nullptr, TRUE);
      }
      return 0;
    }
    // LPARAM names the window that gains the capture. Null, or another level of this menu, is part
    // of normal opening and closing and does not cancel.
    case WM_CAPTURECHANGED:
      // Something else took the stylus (another program's window came up).
      if (session_ && !session_->done && l && reinterpret_cast<HWND>(lp) != nullptr && !level_of(reinterpret_cast<HWND>(lp)))
        cancel();
      return 0;
    case WM_CANCELMODE:
      cancel();
      return 0;
    default:
      return DefWindowProcW(h, msg, wp, lp);
  }
}

void MenuTracker::paint(HWND h) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  RECT rc{};
  GetClientRect(h, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
  FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
  Level* l = level_of(h);
  MenuData* data = l ? menus_.get(l->menu) : nullptr;
  if (!l || !data) {
    EndPaint(h, &ps);
    return;
  }
  HGDIOBJ old_font = SelectObject(dc, menu_font());
  SetBkMode(dc, TRANSPARENT);
  const int top = view_top(*l), bottom = view_bottom(*l);
  // Keeps half-visible rows from being drawn over the arrow rows and the frame.
  IntersectClipRect(dc, 1, top, rc.right - 1, bottom);
  // Rows were measured when the level opened and the program may have changed the items since, so
  // both counts limit the loop.
  for (std::size_t i = 0; i < data->items.size() && i < l->rows.size(); ++i) {
    const MenuItemData& item = data->items[i];
    RECT row = l->rows[i];
    OffsetRect(&row, 0, top - l->scroll);
    if (row.bottom <= top || row.top >= bottom) continue;
    if (item.separator()) {
      RECT line{row.left + 2, (row.top + row.bottom) / 2, row.right - 2, (row.top + row.bottom) / 2 + 1};
      FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
      continue;
    }
    // A tap can make a disabled item hot, but it is not shown highlighted.
    const bool hot = static_cast<int>(i) == l->hot && item.enabled();
    if (hot) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, !item.enabled() ? GetSysColor(COLOR_GRAYTEXT)
                                     : hot ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_MENUTEXT));
    RECT text = row;
    text.left += kTextLeft;
    text.right -= kTextRight;
    DrawTextW(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (item.flags & MF_CHECKED) {
      const int cy = (row.top + row.bottom) / 2;
      POINT mark[3] = {{row.left + 5, cy}, {row.left + 8, cy + 3}, {row.left + 13, cy - 3}};
      // Taking the current text colour keeps the mark right on highlighted and grey rows. The old
      // pen goes back before this one is deleted, as GDI objects must not be deleted while
      // selected.
      HPEN pen = CreatePen(PS_SOLID, 2, GetTextColor(dc));
      HGDIOBJ op = SelectObject(dc, pen);
      Polyline(dc, mark, 3);
      SelectObject(dc, op);
      DeleteObject(pen);
    }
    if (item.popup) {
      const int cy = (row.top + row.bottom) / 2, x = row.right - 9;
      POINT arrow[3] = {{x, cy - 4}, {x + 4, cy}, {x, cy + 4}};
      HBRUSH b = CreateSolidBrush(GetTextColor(dc));
      HGDIOBJ ob = SelectObject(dc, b);
      HGDIOBJ op = SelectObject(dc, GetStockObject(NULL_PEN));
      Polygon(dc, arrow, 3);
      SelectObject(dc, ob);
      SelectObject(dc, op);
      DeleteObject(b);
    }
  }
  // The arrow rows lie outside the clip set for the items.
  SelectClipRgn(dc, nullptr);
  if (l->scrolls) {
    // Arrow rows at both ends.
    HBRUSH ink = CreateSolidBrush(GetSysColor(COLOR_MENUTEXT));
    HGDIOBJ ob = SelectObject(dc, ink);
    HGDIOBJ op = SelectObject(dc, GetStockObject(NULL_PEN));
    const int cx = rc.right / 2;
    POINT up[3] = {{cx - 5, 1 + kArrowHeight - 4}, {cx + 5, 1 + kArrowHeight - 4}, {cx, 4}};
    POINT down[3] = {{cx - 5, rc.bottom - kArrowHeight + 3}, {cx + 5, rc.bottom - kArrowHeight + 3}, {cx, rc.bottom - 4}};
    Polygon(dc, up, 3);
    Polygon(dc, down, 3);
    SelectObject(dc, ob);
    SelectObject(dc, op);
    DeleteObject(ink);
  }
  SelectObject(dc, old_font);
  EndPaint(h, &ps);
}

// Returns copies, so the caller can keep them after the menu closes. An item added after the level
// was measured has no row and gets an empty rectangle.
std::vector<MenuTracker::ShownMenu> MenuTracker::shown() const {
  std::vector<ShownMenu> out;
  if (!session_ || orphaned()) return out;
  for (const Level& l : session_->levels) {
    ShownMenu m;
    m.window = l.window;
    m.menu = l.menu;
    m.owner = session_->owner;
    if (MenuData* data = menus_.get(l.menu)) {
      for (std::size_t i = 0; i < data->items.size(); ++i) {
        const MenuItemData& item = data->items[i];
        ShownItem s;
        s.text = item.text;
        s.id = item.id;
        s.rect = row_on_screen(l, static_cast<int>(i));
        s.enabled = item.enabled();
        s.checked = (item.flags & MF_CHECKED) != 0;
        s.separator = item.separator();
        s.popup = item.popup != nullptr;
        m.items.push_back(std::move(s));
      }
    }
    out.push_back(std::move(m));
  }
  return out;
}

// `index` is the position in the menu, separators included, not the command id. Disabled items and
// separators are refused.
bool MenuTracker::choose(std::size_t index) {
  if (!session_ || session_->done || session_->levels.empty() || orphaned()) return false;
  const std::size_t level = session_->levels.size() - 1;
  MenuData* data = menus_.get(session_->levels[level].menu);
  if (!data || index >= data->items.size() || !data->items[index].enabled()) return false;
  if (data->items[index].popup) {
    // Opening a pop-up makes windows, which needs the menu's own thread.
    session_->levels[level].hot = static_cast<int>(index);
    // The loop hands this key to key(), which opens the item made hot just above. The call returns
    // before that happens, so the pop-up appears in shown() only later.
    PostMessageW(session_->levels[level].window, WM_KEYDOWN, VK_RIGHT, 0);
    return true;
  }
  finish(data->items[index].id);
  return true;
}

}  // namespace kp::controls
