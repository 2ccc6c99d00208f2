/*
 * Wraps the toolbar common control. Create and CreateWithStyles make the window, LoadToolBar fills
 * it from a toolbar resource, and the other methods pass single messages to the control. The
 * window has to exist before LoadToolBar, which returns FALSE without it or when the resource is
 * not found.
 */
#include "ce/afx/c_tool_bar.h"

#include <vector>

#include "ce/afx/c_win_app.h"
#include "controls/controls_room.h"

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) { return CreateWithStyles(parent, 0, style, id); }

BOOL CToolBar::CreateWithStyles(CWnd* parent, DWORD toolbar_style, DWORD style, UINT id) {
  if (!parent) return FALSE;
  // An empty rectangle will do, as TB_AUTOSIZE sizes the bar once it has its buttons.
  RECT r{0, 0, 0, 0};
  if (!CWnd::CreateEx(0, TOOLBARCLASSNAMEW, u"", style | toolbar_style | WS_CHILD, r, parent, id)) return FALSE;
  // The control must know the size of TBBUTTON before it receives any, so this precedes
  // TB_ADDBUTTONSW.
  SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
  return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT id) {
  const kp::res::Toolbar* t = kp::controls::room().resources().toolbar(AfxGetResourceHandle(), static_cast<int>(id));
  if (!t || !m_hWnd) return FALSE;
  SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(t->image_cx, t->image_cy));
  // A command of 0 stands for a separator, which has no picture in the bitmap.
  int pictures = 0;
  for (UINT c : t->commands)
    if (c) ++pictures;
  TBADDBITMAP bitmap{AfxGetResourceHandle(), static_cast<UINT_PTR>(id)};
  const LRESULT first = pictures ? SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(pictures), reinterpret_cast<LPARAM>(&bitmap)) : 0;
  std::vector<TBBUTTON> buttons;
  // TB_ADDBITMAP returns the index of the first new picture. For commands 101, 0, 102 and a first
  // index of 0, 101 gets picture 0 and 102 gets picture 1. If the bitmap fails, the buttons are
  // still added, with -1 as their picture.
  int image = first >= 0 ? static_cast<int>(first) : 0;
  for (UINT c : t->commands) {
    TBBUTTON b{};
    if (c == 0) {
      b.fsStyle = TBSTYLE_SEP;
    } else {
      b.iBitmap = first >= 0 ? image++ : -1;
      b.idCommand = static_cast<int>(c);
      b.fsState = TBSTATE_ENABLED;
      b.fsStyle = TBSTYLE_BUTTON;
    }
    buttons.push_back(b);
  }
  const BOOL added = static_cast<BOOL>(
      SendMessage(TB_ADDBUTTONSW, static_cast<WPARAM>(buttons.size()), reinterpret_cast<LPARAM>(buttons.data())));
  SendMessage(TB_AUTOSIZE);
  return added;
}

void CToolBar::SetSizes(SIZE button, SIZE image) {
  SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(image.cx, image.cy));
  SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(button.cx, button.cy));
  SendMessage(TB_AUTOSIZE);
}

BOOL CToolBar::CheckButton(UINT id, BOOL check) {
  return static_cast<BOOL>(SendMessage(TB_CHECKBUTTON, id, MAKELPARAM(check, 0)));
}
BOOL CToolBar::EnableButton(UINT id, BOOL enable) {
  return static_cast<BOOL>(SendMessage(TB_ENABLEBUTTON, id, MAKELPARAM(enable, 0)));
}
BOOL CToolBar::IsButtonChecked(UINT id) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONCHECKED, id)); }
BOOL CToolBar::IsButtonEnabled(UINT id) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONENABLED, id)); }
int CToolBar::GetButtonCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }
