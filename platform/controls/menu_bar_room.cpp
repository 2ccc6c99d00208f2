/*
 * Runs a bar of menu and toolbar buttons along the bottom edge of the screen. Window messages
 * reach the static proc, pass through the shared room to handle, and work on a state kept per
 * window from WM_CREATE to WM_NCDESTROY, so a bar must be created before it can be filled. The
 * filling calls change the state's button list and then run layout, which sets the rectangles that
 * painting and hit testing read later. A click on a menu button tracks a pop-up, while a toolbar
 * button captures the mouse and sends WM_COMMAND to the owner on release.
 */
#include "ce/kernel.h"
#include "controls/menu_bar_room.h"

#include <algorithm>

#include "ce/gdi.h"
#include "controls/controls_room.h"
#include "controls/menu_table.h"
#include "controls/menu_tracker.h"
#include "controls/resource_store.h"
#include "gdi/gdi.h"
#include "user/window_manager.h"

namespace kp::controls {

namespace {

// Added to the measured text width; the text is drawn centred, so half of it falls on each side.
// Text 30 wide gives a button 46 wide.
constexpr int kMenuPadding = 16;
constexpr int kGapWidth = 6;
// Toolbar pictures use magenta for what is not painted.
constexpr std::uint32_t kKeyColour = 0xFFFF00FFu;

// Builds the disabled look: weighted grey, squeezed into the upper half of the range so that it
// looks washed out. Opaque black becomes 0xFF808080, and pure red has grey 76 and ends as 166 in
// each channel. Alpha is kept, so a pixel that was keyed out to 0 stays transparent.
std::uint32_t faded(std::uint32_t argb) {
  const std::uint32_t a = argb >> 24;
  const std::uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  const std::uint32_t grey = (r * 30 + g * 59 + b * 11) / 100;
  const std::uint32_t light = 128 + grey / 2;
  return (a << 24) | (light << 16) | (light << 8) | light;
}

}  // namespace

void MenuBarRoom::register_class(user::WindowManager& wm) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &MenuBarRoom::proc;
  wc.lpszClassName = WC_MENUBARW;
  wm.register_system_class(wc);
}

// A window procedure must be a plain function, so the one registered here finds the room object
// and hands the message to its member.
LRESULT MenuBarRoom::proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return room().menu_bars().handle(h, msg, wp, lp); }

HWND MenuBarRoom::create(HWND owner, DWORD flags, COLORREF back) {
  if (!owner || !IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // The old bar goes first; its WM_NCDESTROY removes its own entry from by_owner_ before the new
  // bar is entered below.
  if (HWND old = find(owner)) DestroyWindow(old);
  const int w = wm_.screen_width(), h = wm_.screen_height();
  HWND bar = CreateWindowExW(WS_EX_NOACTIVATE, WC_MENUBARW, u"", WS_POPUP, 0, h - MENUBAR_HEIGHT, w, MENUBAR_HEIGHT,
                             owner, nullptr, nullptr, nullptr);
  if (!bar) return nullptr;
  // WM_CREATE is handled inside CreateWindowExW and has made the state by now; what only this call
  // knows is filled in here.
  auto s = states_.get(bar);
  if (!s) return nullptr;
  s->owner = owner;
  s->custom_back = (flags & SHCMBF_COLORBK) != 0;
  s->back = back;
  by_owner_[owner] = bar;
  if (!(flags & SHCMBF_HIDDEN)) ShowWindow(bar, SW_SHOWNA);
  return bar;
}

HWND MenuBarRoom::find(HWND owner) const {
  auto it = by_owner_.find(owner);
  // An entry whose window no longer exists counts as no bar.
  if (it == by_owner_.end() || !IsWindow(it->second)) return nullptr;
  return it->second;
}

// Frees what the bar holds and leaves a state that can be filled again. It serves both clear and
// WM_NCDESTROY, and a second call finds nothing left to free. Owner, sizes and background colour
// are kept.
void MenuBarRoom::release(MenuBarState& s) {
  for (const MenuBarState::Image& i : s.images) {
    if (i.normal) DestroyIcon(i.normal);
    if (i.disabled) DestroyIcon(i.disabled);
  }
  s.images.clear();
  if (s.owns_menu && s.menu) menus_.destroy(s.menu);
  s.menu = nullptr;
  s.owns_menu = false;
  s.buttons.clear();
  s.pressed = -1;
}

void MenuBarRoom::clear(HWND bar) {
  auto s = states_.get(bar);
  if (!s) return;
  release(*s);
  layout(bar, *s);
}

HMENU MenuBarRoom::take_menu(HWND bar, HMENU menu) {
  auto s = states_.get(bar);
  MenuData* data = menus_.get(menu);
  if (!s || !data) return nullptr;
  // Handing in the menu the bar already has must not destroy it; that call simply rebuilds the
  // menu buttons from its present items.
  if (s->owns_menu && s->menu && s->menu != menu) menus_.destroy(s->menu);
  // Toolbar buttons stay; only the buttons of the previous menu are removed.
  std::erase_if(s->buttons, [](const MenuBarButton& b) { return b.kind == MenuBarButton::Kind::Menu; });
  s->menu = menu;
  s->owns_menu = true;
  std::vector<MenuBarButton> menu_buttons;
  for (std::size_t i = 0; i < data->items.size(); ++i) {
    MenuBarButton b;
    b.kind = MenuBarButton::Kind::Menu;
    // The position in the menu, not in the button list; open_menu passes it to GetSubMenu.
    b.popup_index = static_cast<int>(i);
    b.text = data->items[i].text;
    b.enabled = data->items[i].enabled();
    menu_buttons.push_back(std::move(b));
  }
  // The menu comes first on the bar, the toolbar buttons after it.
  s->buttons.insert(s->buttons.begin(), menu_buttons.begin(), menu_buttons.end());
  layout(bar, *s);
  return menu;
}

HMENU MenuBarRoom::insert_menu(HWND bar, HINSTANCE instance, int menu_id) {
  const res::Menu* m = resources_.menu(instance, menu_id);
  // The bar is checked before the menu is loaded, because take_menu would refuse an unknown bar
  // and the freshly loaded menu would then have no owner to destroy it.
  if (!m || !states_.get(bar)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return take_menu(bar, menus_.load(*m));
}

// Cuts the strip into pictures and appends a normal and a disabled icon for each. Indexes given
// out earlier stay valid because images are only added at the end.
int MenuBarRoom::add_bitmap(HWND bar, HINSTANCE instance, int bitmap_id, int count, int cx, int cy) {
  auto s = states_.get(bar);
  const res::Bitmap* b = resources_.bitmap(instance, bitmap_id);
  if (!s || !b) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return -1;
  }
  auto pixels = ResourceStore::pixels_of(b->image);
  if (!pixels) {
    SetLastError(ERROR_INVALID_DATA);
    return -1;
  }
  // Sizes of zero or less fall back to the bar's current image size, and a count of zero or less
  // means as many whole pictures as fit: a strip 64 wide with cx 16 gives 4.
  if (cx <= 0) cx = s->image.cx;
  if (cy <= 0) cy = s->image.cy;
  if (count <= 0) count = pixels->width / std::max(1, cx);
  s->image = SIZE{cx, cy};
  const int first = static_cast<int>(s->images.size());
  gdi::Gdi& g = wm_.gdi();
  for (int i = 0; i < count; ++i) {
    std::vector<std::uint32_t> normal(static_cast<std::size_t>(cx) * cy, 0), disabled(normal.size(), 0);
    for (int y = 0; y < cy; ++y) {
      for (int x = 0; x < cx; ++x) {
        // Column in the whole strip: picture 2 at cx 16 starts at 32. Pixels beyond the bitmap's
        // edge stay 0, so a short strip gives transparent areas rather than a read out of range.
        const int sx = i * cx + x;
        std::uint32_t p = 0;
        if (sx < pixels->width && y < pixels->height)
          p = pixels->argb[static_cast<std::size_t>(y) * pixels->width + sx];
        if (p == kKeyColour) p = 0;
        normal[static_cast<std::size_t>(y) * cx + x] = p;
        disabled[static_cast<std::size_t>(y) * cx + x] = faded(p);
      }
    }
    s->images.push_back({g.create_icon(cx, cy, normal.data()), g.create_icon(cx, cy, disabled.data())});
  }
  InvalidateRect(bar, nullptr, TRUE);
  return first;
}

bool MenuBarRoom::add_buttons(HWND bar, std::span<const UINT> commands, int first_image) {
  auto s = states_.get(bar);
  if (!s) return false;
  int image = first_image;
  for (UINT c : commands) {
    MenuBarButton b;
    if (c == 0) {
      b.kind = MenuBarButton::Kind::Gap;
    } else {
      b.kind = MenuBarButton::Kind::Tool;
      b.command = c;
      // Gaps use up no picture: commands 101, 0, 102 with first_image 4 get images 4 and 5. A
      // negative first_image leaves all the new buttons without a picture.
      b.image = image >= 0 ? image++ : -1;
    }
    s->buttons.push_back(b);
  }
  layout(bar, *s);
  return true;
}

bool MenuBarRoom::load_toolbar(HWND bar, HINSTANCE instance, int toolbar_id) {
  auto s = states_.get(bar);
  const res::Toolbar* t = resources_.toolbar(instance, toolbar_id);
  if (!s || !t) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return false;
  }
  // Gaps have no picture in the strip, so only the commands that are not 0 are counted.
  const int pictures = static_cast<int>(std::count_if(t->commands.begin(), t->commands.end(), [](UINT c) { return c != 0; }));
  // If the bitmap can't be loaded this is -1, and the buttons are still added, without pictures.
  const int first = add_bitmap(bar, instance, toolbar_id, pictures, t->image_cx, t->image_cy);
  return add_buttons(bar, t->commands, first);
}

void MenuBarRoom::set_sizes(HWND bar, SIZE button, SIZE image) {
  auto s = states_.get(bar);
  if (!s) return;
  // A size counts only when both sides are positive, so a caller passes 0, 0 for the one it wants
  // left alone.
  if (button.cx > 0 && button.cy > 0) s->button = button;
  if (image.cx > 0 && image.cy > 0) s->image = image;
  layout(bar, *s);
}

// Hidden buttons are found too, which is what lets TB_HIDEBUTTON show them again. The pointer
// leads into the button list and is good only until buttons are added or removed.
MenuBarButton* MenuBarRoom::button(HWND bar, UINT command) {
  auto s = states_.get(bar);
  if (!s) return nullptr;
  for (MenuBarButton& b : s->buttons)
    if (b.kind == MenuBarButton::Kind::Tool && b.command == command) return &b;
  return nullptr;
}

void MenuBarRoom::owner_destroyed(HWND owner) {
  auto it = by_owner_.find(owner);
  if (it == by_owner_.end()) return;
  HWND bar = it->second;
  // The entry is erased while the iterator is still valid; DestroyWindow below runs WM_NCDESTROY,
  // which looks in the same map.
  by_owner_.erase(it);
  if (IsWindow(bar)) DestroyWindow(bar);
}

void MenuBarRoom::place(HWND h) {
  const int w = wm_.screen_width(), height = wm_.screen_height();
  SetWindowPos(h, nullptr, 0, height - MENUBAR_HEIGHT, w, MENUBAR_HEIGHT, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sets the rectangles from left to right in list order and asks for a repaint. It has to run after
// each change to the list, a button's visibility or the button size. With the default width of 23,
// a button, a gap and a button take 0 to 23, 23 to 29 and 29 to 52.
void MenuBarRoom::layout(HWND h, MenuBarState& s) {
  HDC dc = GetDC(h);
  HGDIOBJ old = dc ? SelectObject(dc, GetStockObject(SYSTEM_FONT)) : nullptr;
  int x = 0;
  for (MenuBarButton& b : s.buttons) {
    if (b.hidden) {
      // Takes no room, and the empty rectangle can't be hit.
      b.rect = {};
      continue;
    }
    int width = 0;
    if (b.kind == MenuBarButton::Kind::Menu) {
      SIZE size{0, 0};
      if (dc) GetTextExtentPoint32W(dc, b.text.c_str(), static_cast<int>(b.text.size()), &size);
      width = static_cast<int>(size.cx) + kMenuPadding;
      // Starts at 1 because paint draws the border line in row 0.
      b.rect = {x, 1, x + width, MENUBAR_HEIGHT};
    } else if (b.kind == MenuBarButton::Kind::Tool) {
      width = s.button.cx;
      const int top = std::max(1, (MENUBAR_HEIGHT - static_cast<int>(s.button.cy)) / 2 + 1);
      b.rect = {x, top, x + width, top + s.button.cy};
    } else {
      width = kGapWidth;
      b.rect = {x, 1, x + width, MENUBAR_HEIGHT};
    }
    x += width;
  }
  if (dc) {
    SelectObject(dc, old);
    ReleaseDC(h, dc);
  }
  InvalidateRect(h, nullptr, TRUE);
}

int MenuBarRoom::hit(const MenuBarState& s, POINT p) const {
  for (std::size_t i = 0; i < s.buttons.size(); ++i) {
    const MenuBarButton& b = s.buttons[i];
    if (b.hidden || b.kind == MenuBarButton::Kind::Gap) continue;
    if (PtInRect(&b.rect, p)) return static_cast<int>(i);
  }
  return -1;
}

void MenuBarRoom::open_menu(HWND h, MenuBarState& s, int index) {
  MenuBarButton& b = s.buttons[static_cast<std::size_t>(index)];
  HMENU popup = GetSubMenu(s.menu, b.popup_index);
  if (!popup || !b.enabled) return;
  b.pressed = true;
  InvalidateRect(h, nullptr, TRUE);
  // Paints the pressed look now, since TrackPopupMenuEx does not return until the menu is closed.
  UpdateWindow(h);
  POINT at{b.rect.left, 0};
  ClientToScreen(h, &at);
  RECT bar{};
  GetWindowRect(h, &bar);
  // The bar's screen rectangle is the area the pop-up must not cover; with TPM_BOTTOMALIGN its
  // lower edge sits at the top of the bar.
  TPMPARAMS params{sizeof(TPMPARAMS), bar};
  TrackPopupMenuEx(popup, TPM_LEFTALIGN | TPM_BOTTOMALIGN, at.x, at.y, s.owner, &params);
  // The bar may have been cleared or destroyed by what the choice did.
  if (auto still = states_.get(h)) {
    for (MenuBarButton& other : still->buttons) other.pressed = false;
    InvalidateRect(h, nullptr, TRUE);
  }
}

LRESULT MenuBarRoom::handle(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // Holding the shared state here keeps it alive for the whole call, even when the owner destroys
  // the bar while handling a command.
  auto s = states_.get(h);
  // Messages that come before WM_CREATE or after WM_NCDESTROY have no state and get the default
  // handling.
  if (!s && msg != WM_CREATE) return DefWindowProcW(h, msg, wp, lp);
  switch (msg) {
    case WM_CREATE:
      states_.make(h);
      return 0;
    case WM_NCDESTROY:
      release(*s);
      // Removes the entry only if it still names this bar, so a newer bar of the same owner is not
      // lost.
      if (auto it = by_owner_.find(s->owner); it != by_owner_.end() && it->second == h) by_owner_.erase(it);
      states_.drop(h);
      break;
    case WM_SETTINGCHANGE:
      place(h);
      return 0;
    case WM_PAINT:
      paint(h, *s);
      return 0;
    case WM_ERASEBKGND:
      // Claims the erase as done, because paint fills the whole client area itself and a separate
      // erase would flicker.
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const int i = hit(*s, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      if (i < 0) return 0;
      MenuBarButton& b = s->buttons[static_cast<std::size_t>(i)];
      if (b.kind == MenuBarButton::Kind::Menu) {
        open_menu(h, *s, i);
      } else if (b.enabled) {
        s->pressed = i;
        b.pressed = true;
        // With the capture, the move and release messages arrive here even when the pointer has
        // left the bar.
        SetCapture(h);
        InvalidateRect(h, nullptr, TRUE);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->pressed >= 0) {
        MenuBarButton& b = s->buttons[static_cast<std::size_t>(s->pressed)];
        // Dragging off the button lifts it and dragging back presses it again; the release fires
        // only if it is down at that moment.
        const bool inside = PtInRect(&b.rect, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}) != 0;
        if (inside != b.pressed) {
          b.pressed = inside;
          InvalidateRect(h, nullptr, TRUE);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (s->pressed >= 0) {
        const std::size_t i = static_cast<std::size_t>(s->pressed);
        // Must come before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that handler
        // would otherwise take this as a lost capture and clear the button's pressed flag, and no
        // command would be sent.
        s->pressed = -1;
        ReleaseCapture();
        if (i < s->buttons.size()) {
          MenuBarButton& b = s->buttons[i];
          const bool fire = b.pressed && b.enabled;
          // Copied before the send, as the owner may clear or refill the bar while it handles the
          // command.
          const UINT command = b.command;
          b.pressed = false;
          InvalidateRect(h, nullptr, TRUE);
          if (fire && s->owner) SendMessageW(s->owner, WM_COMMAND, MAKEWPARAM(command, 0), reinterpret_cast<LPARAM>(h));
        }
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the mouse, so the press is dropped without a command.
      if (s->pressed >= 0 && reinterpret_cast<HWND>(lp) != h) {
        if (static_cast<std::size_t>(s->pressed) < s->buttons.size())
          s->buttons[static_cast<std::size_t>(s->pressed)].pressed = false;
        s->pressed = -1;
        InvalidateRect(h, nullptr, TRUE);
      }
      return 0;
    case TB_CHECKBUTTON:
    case TB_ENABLEBUTTON:
    case TB_HIDEBUTTON:
    case TB_PRESSBUTTON: {
      MenuBarButton* b = button(h, static_cast<UINT>(wp));
      if (!b) return FALSE;
      const bool on = LOWORD(lp) != 0;
      if (msg == TB_CHECKBUTTON) b->checked = on;
      if (msg == TB_ENABLEBUTTON) b->enabled = on;
      if (msg == TB_PRESSBUTTON) b->pressed = on;
      if (msg == TB_HIDEBUTTON) {
        b->hidden = on;
        // The buttons to the right move up or make room.
        layout(h, *s);
      }
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONHIDDEN:
    case TB_ISBUTTONPRESSED: {
      MenuBarButton* b = button(h, static_cast<UINT>(wp));
      if (!b) return 0;
      if (msg == TB_ISBUTTONCHECKED) return b->checked;
      if (msg == TB_ISBUTTONENABLED) return b->enabled;
      if (msg == TB_ISBUTTONHIDDEN) return b->hidden;
      return b->pressed;
    }
    case TB_BUTTONCOUNT:
      return static_cast<LRESULT>(s->buttons.size());
    case TB_SETBUTTONSIZE:
      set_sizes(h, SIZE{LOWORD(lp), HIWORD(lp)}, SIZE{0, 0});
      return TRUE;
    case TB_SETBITMAPSIZE:
      set_sizes(h, SIZE{0, 0}, SIZE{LOWORD(lp), HIWORD(lp)});
      return TRUE;
    case SHCMBM_GETMENU:
      return reinterpret_cast<LRESULT>(s->menu);
    case SHCMBM_GETSUBMENU:
      return reinterpret_cast<LRESULT>(s->menu ? GetSubMenu(s->menu, static_cast<int>(lp)) : nullptr);
    default:
      break;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

void MenuBarRoom::paint(HWND h, MenuBarState& s) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  RECT rc{};
  GetClientRect(h, &rc);
  HBRUSH back = s.custom_back ? CreateSolidBrush(s.back) : nullptr;
  // Without a custom colour, or if its brush can't be made, the system window colour is used;
  // system brushes are not deleted.
  FillRect(dc, &rc, back ? back : GetSysColorBrush(COLOR_WINDOW));
  if (back) DeleteObject(back);
  RECT line{0, 0, rc.right, 1};
  FillRect(dc, &line, GetSysColorBrush(COLOR_WINDOWFRAME));
  HGDIOBJ old_font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SetBkMode(dc, TRANSPARENT);
  for (const MenuBarButton& b : s.buttons) {
    if (b.hidden || b.kind == MenuBarButton::Kind::Gap) continue;
    RECT r = b.rect;
    if (b.kind == MenuBarButton::Kind::Menu) {
      if (b.pressed) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, !b.enabled ? GetSysColor(COLOR_GRAYTEXT)
                                  : b.pressed ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_MENUTEXT));
      DrawTextW(dc, b.text.c_str(), static_cast<int>(b.text.size()), &r,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      continue;
    }
    if (b.checked || b.pressed) {
      FillRect(dc, &r, GetSysColorBrush(b.pressed ? COLOR_BTNSHADOW : COLOR_3DLIGHT));
      FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    }
    // A button may carry an index with no picture behind it; it is then drawn without one.
    if (b.image >= 0 && static_cast<std::size_t>(b.image) < s.images.size()) {
      const MenuBarState::Image& img = s.images[static_cast<std::size_t>(b.image)];
      HICON icon = b.enabled ? img.normal : img.disabled;
      // Centres the picture and shifts it by one pixel while pressed. A 16x15 image in a 23x21
      // button sits at offset 3, 3, or 4, 4 when down. The width and height of 0 passed to
      // DrawIconEx draw the icon at its own size.
      const int x = r.left + (r.right - r.left - s.image.cx) / 2 + (b.pressed ? 1 : 0);
      const int y = r.top + (r.bottom - r.top - s.image.cy) / 2 + (b.pressed ? 1 : 0);
      if (icon) DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
    }
  }
  SelectObject(dc, old_font);
  EndPaint(h, &ps);
}

std::vector<MenuBarRoom::ShownButton> MenuBarRoom::buttons(HWND bar) const {
  std::vector<ShownButton> out;
  auto s = states_.get(bar);
  if (!s) return out;
  RECT window{};
  GetWindowRect(bar, &window);
  for (const MenuBarButton& b : s->buttons) {
    if (b.hidden || b.kind == MenuBarButton::Kind::Gap) continue;
    ShownButton sb;
    sb.kind = b.kind;
    sb.text = b.text;
    sb.command = b.command;
    sb.rect = b.rect;
    // From bar to screen coordinates; the bar has no border, so its window corner is also its
    // client corner.
    OffsetRect(&sb.rect, window.left, window.top);
    sb.enabled = b.enabled;
    sb.checked = b.checked;
    out.push_back(std::move(sb));
  }
  return out;
}

}  // namespace kp::controls
