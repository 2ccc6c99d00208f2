/*
 * Window messages come in through on_message, which turns them into changes of model_, repaints
 * and, for a completed tap, one WM_COMMAND. A tap runs from on_button_down through on_mouse_move
 * to on_button_up, and these share pressed_, the index of the held button or -1, and
 * pressed_inside_. Since pressed_ is an index, code that removes buttons has to adjust it. The
 * model lays its row out from y = 0, so button_rect and hit are the two places that shift by
 * kPadding between model and client coordinates.
 */
#include "controls/toolbar_control.h"

#include <algorithm>

#include "controls/commctrl_paint.h"
#include "controls/commctrl_room.h"

namespace kp::controls {

namespace {

constexpr COLORREF kTransparentGrey = RGB(192, 192, 192);
// The same as the model's capacity, so a larger count is refused before the caller's array is
// read.
constexpr int kMaxAddAtOnce = ToolbarModel::kMaxButtons;

POINT point_of(LPARAM lp) { return POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}; }

// Depending on the message the result is used as a command or as an index. A WPARAM holding -1
// comes back as -1, which the model's lookups answer with no button.
int command_of(WPARAM wp) { return static_cast<int>(static_cast<std::intptr_t>(wp)); }

}  // namespace

// With the starting height of 22 a button covers client y 2 up to 24.
RECT ToolbarControl::button_rect(int index) const {
  RECT r = model_.rect(index);
  OffsetRect(&r, 0, kPadding);
  return r;
}

// The reverse of the shift in button_rect: a tap at client y 1 becomes -1 for the model and hits
// nothing.
int ToolbarControl::hit(POINT p) const { return model_.hit(POINT{p.x, p.y - kPadding}); }

// Fits the toolbar to its parent's width and to one row of buttons: a button height of 22 gives a
// window height of 22 + 2 * 2 = 26. CCS_NORESIZE turns all of this off, the move included.
void ToolbarControl::auto_size() {
  const DWORD s = style();
  if (s & CCS_NORESIZE) return;
  const HWND p = parent();
  RECT pc{};
  if (p) GetClientRect(p, &pc);
  const int height = static_cast<int>(model_.button_size().cy) + 2 * kPadding;
  RECT now{};
  GetWindowRect(hwnd_, &now);
  POINT at{now.left, now.top};
  // MoveWindow takes a child's position in the parent's client coordinates, while GetWindowRect
  // gave screen coordinates. A window without a parent keeps the screen position.
  if (p) ScreenToClient(p, &at);
  int y = static_cast<int>(at.y);
  // CCS_BOTTOM consists of more than one bit and shares them with other styles, so the whole mask
  // is compared. In a parent 240 high, a 26 high toolbar goes to y = 214.
  if (!(s & CCS_NOPARENTALIGN)) y = (s & CCS_BOTTOM) == CCS_BOTTOM ? static_cast<int>(pc.bottom) - height : 0;
  const int width = p ? static_cast<int>(pc.right) : static_cast<int>(now.right - now.left);
  MoveWindow(hwnd_, (s & CCS_NOPARENTALIGN) ? static_cast<int>(at.x) : 0, y, width, height, TRUE);
}

// Returns the index of the first image added, which is what buttons use to refer to the strip, or
// -1 on failure. The strip is cut into images of the model's current bitmap size.
LRESULT ToolbarControl::add_bitmap(int count, const TBADDBITMAP* in) {
  if (!in || count <= 0) return -1;
  HBITMAP bitmap = nullptr;
  bool loaded = false;
  if (in->hInst == nullptr) {
    // Without a module, nID is itself a bitmap handle. It stays the caller's, so loaded remains
    // false and the handle is not deleted below.
    bitmap = reinterpret_cast<HBITMAP>(in->nID);
  } else if (in->hInst == reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(-1))) {
    return -1;  // the system's standard button images are not on the device
  } else {
    bitmap = room_.load_bitmap(in->hInst, reinterpret_cast<LPCWSTR>(in->nID));
    loaded = true;
  }
  if (!bitmap) return -1;
  const SIZE size = model_.bitmap_size();
  // Made on the first strip and kept for later ones, with the image size fixed at this point.
  if (!own_images_) own_images_ = ImageList_Create(size.cx, size.cy, ILC_COLOR | ILC_MASK, count, 4);
  int first = -1;
  if (own_images_) {
    const int before = ImageList_GetImageCount(own_images_);
    first = ImageList_AddMasked(own_images_, bitmap, kTransparentGrey);
    // The strip may hold more images than announced; the toolbar counts
    // what the program announced, as buttons refer to them by index.
    if (first >= 0) {
      // With 3 images present, a count of 4 and a strip of 6, the list grows to 9 and is cut back
      // to 7, so the next strip starts at 7.
      const int wanted = before + count;
      if (ImageList_GetImageCount(own_images_) > wanted) ImageList_SetImageCount(own_images_, static_cast<UINT>(wanted));
    }
  }
  // The image list has copied the pixels, so a bitmap loaded here is no longer needed.
  if (loaded) DeleteObject(bitmap);
  invalidate();
  return first;
}

// A negative `at` appends; otherwise the buttons go in as a block starting at `at`.
LRESULT ToolbarControl::add_buttons(int count, const TBBUTTON* in, int at) {
  // The array is stepped through in units of sizeof(TBBUTTON), so a program that announced another
  // size through TB_BUTTONSTRUCTSIZE is refused rather than misread.
  if (!in || count <= 0 || count > kMaxAddAtOnce || struct_size_ != sizeof(TBBUTTON)) return FALSE;
  for (int i = 0; i < count; ++i) {
    ToolbarButton b;
    b.image = in[i].iBitmap;
    b.command = in[i].idCommand;
    b.state = in[i].fsState;
    b.style = in[i].fsStyle;
    b.data = in[i].dwData;
    b.string = in[i].iString;
    // Adding i keeps the caller's order: three buttons inserted at 2 land at 2, 3 and 4. When
    // appending, count() has already grown by the earlier ones.
    if (model_.insert(at < 0 ? model_.count() : at + i, b) < 0) return FALSE;
  }
  invalidate();
  return TRUE;
}

LRESULT ToolbarControl::get_button(int index, TBBUTTON* out) const {
  const ToolbarButton* b = model_.button(index);
  if (!b || !out) return FALSE;
  *out = TBBUTTON{};
  out->iBitmap = b->image;
  out->idCommand = b->command;
  out->fsState = b->state;
  out->fsStyle = b->style;
  out->dwData = b->data;
  out->iString = b->string;
  return TRUE;
}

// Finds the button by command, so separators are out of reach, and answers FALSE for an unknown
// command.
LRESULT ToolbarControl::set_state_bit(int command, BYTE bit, bool on) {
  const int index = model_.index_of(command);
  if (index < 0) return FALSE;
  // Checking goes through set_checked because it may have to uncheck the other buttons of a group;
  // the other bits concern one button alone.
  if (bit == TBSTATE_CHECKED)
    model_.set_checked(command, on);
  else
    model_.set_state_bit(command, bit, on);
  if (bit == TBSTATE_ENABLED && !on && pressed_ == index) {
    pressed_ = -1;
    if (GetCapture() == hwnd_) ReleaseCapture();
  }
  // A check in a group changes its neighbours too; hiding moves the rest.
  invalidate();
  return TRUE;
}

// A tap on a gap or separator gives index -1, for which the model returns no button, so nothing is
// pressed. Double clicks arrive here too, so quick taps each count as a press.
void ToolbarControl::on_button_down(POINT p) {
  const int index = hit(p);
  const ToolbarButton* b = model_.button(index);
  if (!b || !b->enabled()) return;
  pressed_ = index;
  pressed_inside_ = true;
  model_.button(index)->state |= TBSTATE_PRESSED;
  // With the capture, moves and the release are delivered even when they happen outside the
  // toolbar, so the press can be ended.
  SetCapture(hwnd_);
  invalidate();
}

// Shows the held button as up while the pen is off it and down again when it returns. Being over a
// different button counts as off.
void ToolbarControl::on_mouse_move(POINT p) {
  if (pressed_ < 0) return;
  ToolbarButton* b = model_.button(pressed_);
  if (!b) return;
  const bool inside = hit(p) == pressed_;
  // Repaints only when the pen crosses the button's edge, not for each move.
  if (inside == pressed_inside_) return;
  pressed_inside_ = inside;
  if (inside)
    b->state |= TBSTATE_PRESSED;
  else
    b->state &= ~TBSTATE_PRESSED;
  invalidate();
}

void ToolbarControl::on_button_up(POINT p) {
  const int index = pressed_;
  // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED at once
  // and that handler would otherwise treat this as a cancelled press.
  pressed_ = -1;
  if (GetCapture() == hwnd_) ReleaseCapture();
  ToolbarButton* b = model_.button(index);
  if (!b) return;
  b->state &= ~TBSTATE_PRESSED;
  invalidate();
  // The release must be over the button that was pressed. activate then updates the check states
  // and refuses disabled or hidden buttons, so the receiver of the command already sees the new
  // check state.
  if (hit(p) != index || !model_.activate(index)) return;
  const int command = model_.button(index)->command;
  // The window named by TB_SETPARENT may have been destroyed since; commands then go to the real
  // parent.
  const HWND to = notify_to_ && IsWindow(notify_to_) ? notify_to_ : parent();
  // Sent last, as the receiver may change the toolbar while handling it. Only the low 16 bits of
  // the command fit: 0x12345 arrives as 0x2345.
  if (to) SendMessageW(to, WM_COMMAND, MAKEWPARAM(command, 0), reinterpret_cast<LPARAM>(hwnd_));
}

void ToolbarControl::paint_button(HDC dc, int index) {
  const ToolbarButton& b = *model_.button(index);
  const RECT r = button_rect(index);
  // A hidden button has no width, so there is nothing to draw.
  if (r.right <= r.left) return;
  if (b.separator()) {
    if (!(style() & TBSTYLE_FLAT)) return;
    // A separator from x 24 to 30 gets its dark column at 26 and its light one at 27, which reads
    // as a groove.
    const int x = (r.left + r.right) / 2;
    paint::fill(dc, {x - 1, r.top + 1, x, r.bottom - 1}, paint::sys(COLOR_BTNSHADOW));
    paint::fill(dc, {x, r.top + 1, x + 1, r.bottom - 1}, paint::sys(COLOR_BTNHIGHLIGHT));
    return;
  }
  const bool pressed = (b.state & TBSTATE_PRESSED) != 0;
  const bool checked = b.checked();
  const bool flat = (style() & TBSTYLE_FLAT) != 0;
  if (checked && !pressed) paint::fill(dc, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, paint::sys(COLOR_3DLIGHT));
  if (pressed || checked)
    paint::frame3d(dc, r, true);
  else if (!flat)
    paint::frame3d(dc, r, false);
  // A list set by the program takes precedence over the one built from strips.
  HIMAGELIST images = images_ ? images_ : own_images_;
  int cx = 0, cy = 0;
  if (images && ImageList_GetIconSize(images, &cx, &cy)) {
    // The image moves one pixel right and down with a sunken frame. A 16 wide image in a 24 wide
    // button starts 4 pixels in, or 5 when pressed or checked.
    const int offset = pressed || checked ? 1 : 0;
    const int x = static_cast<int>(r.left) + (static_cast<int>(r.right - r.left) - cx) / 2 + offset;
    const int y = static_cast<int>(r.top) + (static_cast<int>(r.bottom - r.top) - cy) / 2 + offset;
    if (b.enabled())
      ImageList_Draw(images, b.image, dc, x, y, ILD_TRANSPARENT);
    else
      ImageList_DrawEx(images, b.image, dc, x, y, 0, 0, CLR_NONE, paint::sys(COLOR_BTNFACE), ILD_TRANSPARENT | ILD_BLEND50);
  }
}

void ToolbarControl::paint() {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd_, &ps);
  if (!dc) return;
  // WM_ERASEBKGND leaves the background alone, so it has to be filled here before the buttons are
  // drawn.
  paint::fill(dc, ps.rcPaint, paint::sys(COLOR_BTNFACE));
  for (int i = 0; i < model_.count(); ++i)
    if (paint::intersects(button_rect(i), ps.rcPaint)) paint_button(dc, i);
  EndPaint(hwnd_, &ps);
}

LRESULT ToolbarControl::on_message(UINT msg, WPARAM wp, LPARAM lp) {
  const int command = command_of(wp);
  switch (msg) {
    case WM_CREATE:
      auto_size();
      return 0;
    case WM_DESTROY:
      // Only the list built here is destroyed; images_ belongs to the program that set it.
      if (own_images_) ImageList_Destroy(own_images_);
      own_images_ = nullptr;
      return DefWindowProcW(hwnd_, msg, wp, lp);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: on_button_down(point_of(lp)); return 0;
    case WM_MOUSEMOVE: on_mouse_move(point_of(lp)); return 0;
    case WM_LBUTTONUP: on_button_up(point_of(lp)); return 0;
    case WM_CAPTURECHANGED:
      // Capture went to another window in the middle of a press: the button comes up and no
      // command is sent.
      if (reinterpret_cast<HWND>(lp) != hwnd_ && pressed_ >= 0) {
        if (ToolbarButton* b = model_.button(pressed_)) b->state &= ~TBSTATE_PRESSED;
        pressed_ = -1;
        invalidate();
      }
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paint(); return 0;

    case TB_BUTTONSTRUCTSIZE: struct_size_ = static_cast<UINT>(wp); return 0;
    case TB_ADDBITMAP: return add_bitmap(static_cast<int>(wp), reinterpret_cast<const TBADDBITMAP*>(lp));
    case TB_ADDBUTTONSW:
    case TB_ADDBUTTONSA: return add_buttons(static_cast<int>(wp), reinterpret_cast<const TBBUTTON*>(lp), -1);
    case TB_INSERTBUTTONW:
    case TB_INSERTBUTTONA:
      // Clamping keeps the position from being negative, which add_buttons would take as a request
      // to append; an index past the end becomes count().
      return add_buttons(1, reinterpret_cast<const TBBUTTON*>(lp), std::clamp(command, 0, model_.count()));
    case TB_DELETEBUTTON:
      if (!model_.remove(command)) return FALSE;
      // Removing a button moves the later ones down by one: with button 5 held, deleting button 2
      // makes it 4. Deleting the held button ends the press.
      if (pressed_ == command) pressed_ = -1;
      else if (pressed_ > command) --pressed_;
      invalidate();
      return TRUE;
    case TB_BUTTONCOUNT: return model_.count();
    case TB_GETBUTTON: return get_button(command, reinterpret_cast<TBBUTTON*>(lp));
    case TB_COMMANDTOINDEX: return model_.index_of(command);
    case TB_CHECKBUTTON: return set_state_bit(command, TBSTATE_CHECKED, LOWORD(lp) != 0);
    case TB_ENABLEBUTTON: return set_state_bit(command, TBSTATE_ENABLED, LOWORD(lp) != 0);
    case TB_PRESSBUTTON: return set_state_bit(command, TBSTATE_PRESSED, LOWORD(lp) != 0);
    case TB_HIDEBUTTON: return set_state_bit(command, TBSTATE_HIDDEN, LOWORD(lp) != 0);
    case TB_INDETERMINATE: return set_state_bit(command, TBSTATE_INDETERMINATE, LOWORD(lp) != 0);
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONPRESSED:
    case TB_ISBUTTONHIDDEN:
    case TB_ISBUTTONINDETERMINATE: {
      const ToolbarButton* b = model_.button(model_.index_of(command));
      if (!b) return 0;
      const BYTE bit = msg == TB_ISBUTTONCHECKED   ? TBSTATE_CHECKED
                       : msg == TB_ISBUTTONENABLED ? TBSTATE_ENABLED
                       : msg == TB_ISBUTTONPRESSED ? TBSTATE_PRESSED
                       : msg == TB_ISBUTTONHIDDEN  ? TBSTATE_HIDDEN
                                                   : TBSTATE_INDETERMINATE;
      return (b->state & bit) ? TRUE : FALSE;
    }
    case TB_GETSTATE: {
      const ToolbarButton* b = model_.button(model_.index_of(command));
      return b ? b->state : -1;
    }
    case TB_SETSTATE: {
      const int index = model_.index_of(command);
      ToolbarButton* b = model_.button(index);
      if (!b) return FALSE;
      // The whole byte is replaced, so a state bit absent from lp is switched off.
      b->state = static_cast<BYTE>(LOWORD(lp));
      invalidate();
      return TRUE;
    }
    case TB_SETCMDID: {
      // Here wp is an index, not a command, since the command is what is being changed.
      ToolbarButton* b = model_.button(command);
      if (!b) return FALSE;
      b->command = static_cast<int>(lp);
      return TRUE;
    }
    case TB_SETBUTTONSIZE:
      // Read as signed words, so a negative size stays negative and the model raises it to its
      // minimum.
      model_.set_button_size({static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))});
      invalidate();
      return TRUE;
    case TB_GETBUTTONSIZE: return MAKELONG(model_.button_size().cx, model_.button_size().cy);
    case TB_SETBITMAPSIZE:
      if (own_images_ && ImageList_GetImageCount(own_images_) > 0) return FALSE;  // set before the images
      model_.set_bitmap_size({static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))});
      // ImageList_SetIconSize discards the images in a list, which is harmless here because the
      // list was found empty above.
      if (own_images_) ImageList_SetIconSize(own_images_, model_.bitmap_size().cx, model_.bitmap_size().cy);
      return TRUE;
    case TB_AUTOSIZE: auto_size(); return 0;
    case TB_SETPARENT: {
      // Answers with the window that received the commands until now, which is the parent if none
      // was set.
      HWND old = notify_to_ ? notify_to_ : parent();
      notify_to_ = reinterpret_cast<HWND>(wp);
      return reinterpret_cast<LRESULT>(old);
    }
    case TB_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lp);
      if (!r || !model_.button(command)) return FALSE;
      *r = button_rect(command);
      return TRUE;
    }
    case TB_GETRECT: {
      auto* r = reinterpret_cast<RECT*>(lp);
      const int index = model_.index_of(command);
      if (!r || index < 0) return FALSE;
      *r = button_rect(index);
      return TRUE;
    }
    case TB_HITTEST: {
      const auto* p = reinterpret_cast<const POINT*>(lp);
      if (!p) return -1;
      const int index = hit(*p);
      return index >= 0 ? index : -1;
    }
    case TB_SETIMAGELIST: {
      HIMAGELIST old = images_;
      images_ = reinterpret_cast<HIMAGELIST>(lp);
      // The layout follows the size of the new images, and buttons too small for them grow.
      if (int cx = 0, cy = 0; images_ && ImageList_GetIconSize(images_, &cx, &cy)) model_.set_bitmap_size({cx, cy});
      invalidate();
      return reinterpret_cast<LRESULT>(old);
    }
    case TB_GETIMAGELIST: return reinterpret_cast<LRESULT>(images_ ? images_ : own_images_);
    default: {
      LRESULT r = 0;
      if (common_message(msg, wp, lp, r)) return r;
      return DefWindowProcW(hwnd_, msg, wp, lp);
    }
  }
}

}  // namespace kp::controls
