/*
 * Drives a menu bar window through the shared menu bar room, which keeps the bar's menu, buttons
 * and images under its window handle. The object itself adds next_image_, the index of the picture
 * the next button will take. AddBitmap moves it to the new pictures, and AddButtons uses them up
 * in order.
 */
#include "ce/afx/c_ce_command_bar.h"

#include "ce/afx/c_win_app.h"
#include "controls/controls_room.h"

namespace {
kp::controls::MenuBarRoom& bars() { return kp::controls::room().menu_bars(); }
}  // namespace

BOOL CCeCommandBar::Create(CWnd* parent, DWORD flags) {
  // Refuses a second window for the same object and a parent that has no window yet.
  if (m_hWnd || !parent || !parent->m_hWnd) return FALSE;
  HWND bar = bars().create(parent->m_hWnd, flags);
  if (!bar) return FALSE;
  next_image_ = 0;
  return SubclassWindow(bar);
}

BOOL CCeCommandBar::InsertMenuBar(UINT menu_id, int) {
  return bars().insert_menu(m_hWnd, AfxGetResourceHandle(), static_cast<int>(menu_id)) ? TRUE : FALSE;
}

CMenu* CCeCommandBar::GetMenu() const {
  // The room may have no state for this handle, and a bar may have no menu; both give null.
  auto s = bars().state(m_hWnd);
  return s && s->menu ? CMenu::FromHandle(s->menu) : nullptr;
}

void CCeCommandBar::SetSizes(SIZE button, SIZE image) { bars().set_sizes(m_hWnd, button, image); }

BOOL CCeCommandBar::LoadToolBar(UINT toolbar_id) {
  if (!bars().load_toolbar(m_hWnd, AfxGetResourceHandle(), static_cast<int>(toolbar_id))) return FALSE;
  // The counter goes past the last image, so buttons added next get no picture until AddBitmap
  // brings new ones.
  if (auto s = bars().state(m_hWnd)) next_image_ = static_cast<int>(s->images.size());
  return TRUE;
}

int CCeCommandBar::AddBitmap(UINT bitmap_id, int count, int cx, int cy) {
  const int first = bars().add_bitmap(m_hWnd, AfxGetResourceHandle(), static_cast<int>(bitmap_id), count, cx, cy);
  // A negative index means failure and leaves the counter alone.
  if (first >= 0) next_image_ = first;
  return first;
}

BOOL CCeCommandBar::AddButtons(const UINT* commands, int count) {
  if (!commands || count < 0) return FALSE;
  std::span<const UINT> list(commands, static_cast<std::size_t>(count));
  auto s = bars().state(m_hWnd);
  const bool pictures = s && next_image_ < static_cast<int>(s->images.size());
  // Passing -1 adds the buttons without pictures.
  if (!bars().add_buttons(m_hWnd, list, pictures ? next_image_ : -1)) return FALSE;
  // A zero command takes no picture. From next_image_ 5, the commands 101, 0, 102 use pictures 5
  // and 6 and leave the counter at 7.
  for (UINT c : list)
    if (c != 0 && pictures) ++next_image_;
  return TRUE;
}

void CCeCommandBar::ResetCommandBar() {
  bars().clear(m_hWnd);
  // The counter starts over together with the emptied bar.
  next_image_ = 0;
}

// The flag travels in the low word of lParam, as it does for enabling and hiding.
BOOL CCeCommandBar::CheckButton(UINT id, BOOL check) {
  return static_cast<BOOL>(SendMessage(TB_CHECKBUTTON, id, MAKELPARAM(check, 0)));
}
BOOL CCeCommandBar::EnableButton(UINT id, BOOL enable) {
  return static_cast<BOOL>(SendMessage(TB_ENABLEBUTTON, id, MAKELPARAM(enable, 0)));
}
BOOL CCeCommandBar::HideButton(UINT id, BOOL hide) {
  return static_cast<BOOL>(SendMessage(TB_HIDEBUTTON, id, MAKELPARAM(hide, 0)));
}
BOOL CCeCommandBar::IsButtonChecked(UINT id) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONCHECKED, id)); }
BOOL CCeCommandBar::IsButtonEnabled(UINT id) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONENABLED, id)); }
