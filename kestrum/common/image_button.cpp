/*
 * Turns a push button into an owner-drawn one as it is attached, and keeps the state its painting
 * depends on. A mouse move starts a hover and a timer; the timer posts a leave message once the
 * pointer is outside, and that message, a lost focus, disabling or deactivation ends the hover in
 * EndHover. Changes of icon, colour or hover paint nothing themselves and at most invalidate the
 * window. DrawItem does the painting: it takes the pressed, focused and disabled flags from the
 * system, then draws face, border, icon and caption in that order.
 */
#include "common/image_button.h"

#include <algorithm>
#include <string>

#include "ce/afx/c_win_app.h"
#include "ce/gdi.h"
#include "ce/resources.h"
#include "common/button_icon_place.h"

namespace {

// The low five bits of the style, cleared before BS_OWNERDRAW goes in so that no bit of the old
// type mixes with it.
constexpr DWORD kButtonTypeBits = 0x1F;
constexpr int kMaxCaption = 255;

}  // namespace

CImageButton::CImageButton() { ResetColours(FALSE); }

CImageButton::~CImageButton() {
  if (m_icon) DestroyIcon(m_icon);
}

int CImageButton::LoadIcons(int iconId, int width, int height) {
  // The icon it already shows is not loaded and painted again: the bar gives
  // its indicator the idle picture at every state message of the shell.
  if (m_icon && iconId == m_iconId && width == m_iconWidth && height == m_iconHeight) return 0;
  // Id 0 names no icon: the button is left without one.
  auto* icon = iconId == 0 ? nullptr
                           : static_cast<HICON>(LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(iconId),
                                                           IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
  const int result = AssignIcons(icon, width, height);
  // Set after AssignIcons, which clears the id; a failed load leaves 0, so the next call tries
  // again.
  m_iconId = icon ? iconId : 0;
  return result;
}

int CImageButton::AssignIcons(HICON icon, int width, int height) {
  // Handing over the icon already held must not destroy it, as it stays in use.
  if (m_icon && m_icon != icon) DestroyIcon(m_icon);
  m_icon = icon;
  m_iconId = 0;
  m_iconWidth = icon ? width : 0;
  m_iconHeight = icon ? height : 0;
  Redraw(TRUE);
  return 0;
}

int CImageButton::SetIconPlacement(int placement, BOOL redraw) {
  if (placement < 0 || placement > kIconRight) return 4;
  m_placement = placement;
  Redraw(redraw);
  return 0;
}

// With `redraw` FALSE several colours can be set in a row, and the last call repaints for them
// all.
int CImageButton::SetStateColour(int index, COLORREF colour, BOOL redraw) {
  if (index < 0 || index > kFocusCaption) return 3;
  m_colours[static_cast<std::size_t>(index)] = colour;
  Redraw(redraw);
  return 0;
}

// Copies the system colours as they are now; a later change of them shows only after another call.
void CImageButton::ResetColours(BOOL redraw) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const COLORREF text = GetSysColor(COLOR_BTNTEXT);
  for (int i : {kHoverFace, kNormalFace, kFocusFace}) m_colours[static_cast<std::size_t>(i)] = face;
  for (int i : {kHoverCaption, kNormalCaption, kFocusCaption}) m_colours[static_cast<std::size_t>(i)] = text;
  Redraw(redraw);
}

void CImageButton::Redraw(BOOL redraw) {
  // Colours and icons may be set before a window is attached, when there is nothing to invalidate.
  if (redraw && m_hWnd) Invalidate(TRUE);
}

void CImageButton::PreSubclassWindow() {
  const DWORD style = GetStyle();
  // Must be noted before the type bits are replaced below, since an owner-drawn style cannot also
  // say that the button is the default.
  if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) m_default = true;
  ::SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>((style & ~kButtonTypeBits) | BS_OWNERDRAW));
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  CButton::PreSubclassWindow();
}

// A quick second tap is a second press, not a double click.
LRESULT CImageButton::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_LBUTTONDBLCLK) message = WM_LBUTTONDOWN;
  return CButton::DefWindowProc(message, wparam, lparam);
}

void CImageButton::DeclareMessageMap(CMessageMap& map) {
  CButton::DeclareMessageMap(map);
  map.OnMessage(WM_MOUSEMOVE, this, &CImageButton::OnMouseMove);
  map.OnMessage(WM_MOUSELEAVE, [this](WPARAM, LPARAM) -> LRESULT {
    EndHover();
    return 0;
  });
  map.OnMessage(WM_LBUTTONDOWN, [this](WPARAM wparam, LPARAM lparam) -> LRESULT {
    // Drawn pressed at once, before the default handling captures the pointer.
    SendMessage(BM_SETSTATE, TRUE);
    return DefWindowProc(WM_LBUTTONDOWN, wparam, lparam);
  });
  map.OnMessage(WM_ENABLE, [this](WPARAM enabled, LPARAM lparam) -> LRESULT {
    const LRESULT r = DefWindowProc(WM_ENABLE, enabled, lparam);
    if (!enabled) {
      // A disabled button cannot keep the focus: the next tab stop takes it.
      HWND parent = ::GetParent(m_hWnd);
      HWND next = parent ? ::GetNextDlgTabItem(parent, m_hWnd, FALSE) : nullptr;
      // When there is no other tab stop the search can come back to this button, so the parent
      // takes the focus instead.
      if (next && next != m_hWnd)
        ::SetFocus(next);
      else if (parent)
        ::SetFocus(parent);
      EndHover();
    }
    return r;
  });
  for (UINT ending : {static_cast<UINT>(WM_KILLFOCUS), static_cast<UINT>(WM_CANCELMODE)}) {
    // `ending` is captured by value because the handler runs long after the loop variable is gone.
    map.OnMessage(ending, [this, ending](WPARAM wparam, LPARAM lparam) -> LRESULT {
      EndHover();
      return DefWindowProc(ending, wparam, lparam);
    });
  }
  map.OnMessage(WM_ACTIVATE, [this](WPARAM wparam, LPARAM lparam) -> LRESULT {
    if (LOWORD(wparam) == WA_INACTIVE) EndHover();
    return DefWindowProc(WM_ACTIVATE, wparam, lparam);
  });
  map.OnMessage(WM_DESTROY, [this](WPARAM wparam, LPARAM lparam) -> LRESULT {
    // The timer is stopped while the window still exists; a repaint, as EndHover would ask for, is
    // no longer needed.
    if (m_hoverTimer) KillTimer(kHoverTimer);
    m_hoverTimer = 0;
    return DefWindowProc(WM_DESTROY, wparam, lparam);
  });
  map.OnMessage(WM_GETDLGCODE, [this](WPARAM wparam, LPARAM lparam) -> LRESULT {
    const LRESULT code = DefWindowProc(WM_GETDLGCODE, wparam, lparam);
    // Answers from m_default, because the dialog manager cannot read the default state from the
    // owner-drawn style.
    return code | (m_default ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
  });
  // The dialog manager moves the default button with BM_SETSTYLE; the button
  // stays owner-drawn and only remembers whether it is the default now.
  map.OnMessage(BM_SETSTYLE, [this](WPARAM style, LPARAM lparam) -> LRESULT {
    const DWORD type = static_cast<DWORD>(style) & BS_TYPEMASK;
    if (type == BS_DEFPUSHBUTTON) m_default = true;
    if (type == BS_PUSHBUTTON) m_default = false;
    // BS_DEFPUSHBUTTON, 1, is thus passed on as BS_OWNERDRAW, 11, with the higher style bits kept.
    const WPARAM drawn = (style & ~static_cast<WPARAM>(kButtonTypeBits)) | BS_OWNERDRAW;
    return DefWindowProc(BM_SETSTYLE, drawn, lparam);
  });
  map.OnCtlColorReflect([](HDC, UINT) { return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)); });
  // FALSE leaves the click unhandled here, so that it goes on to the dialog.
  map.OnReflectedCommand(BN_CLICKED, [] { return FALSE; });
}

LRESULT CImageButton::OnMouseMove(WPARAM flags, LPARAM position) {
  const LRESULT r = DefWindowProc(WM_MOUSEMOVE, flags, position);
  POINT pointer{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
  ::ClientToScreen(m_hWnd, &pointer);
  // While the button has the pointer captured, moves outside it arrive here too, so the window
  // really under the pointer is looked up.
  HWND under = ::WindowFromPoint(pointer);
  // A pointer dragged in with the button held down does not start a hover.
  if ((flags & MK_LBUTTON) && !m_hover) return r;
  if (under == m_hWnd && !m_hover) {
    m_hover = true;
    Invalidate(TRUE);
    m_hoverTimer = SetTimer(kHoverTimer, kHoverCheckMs, &CImageButton::OnHoverTimer);
  }
  return r;
}

// The pointer may leave without another move reaching the button.
void CImageButton::OnHoverTimer(HWND button, UINT, UINT_PTR, DWORD) {
  POINT pointer{};
  ::GetCursorPos(&pointer);
  ::ScreenToClient(button, &pointer);
  RECT client{};
  ::GetClientRect(button, &client);
  // The callback is static and knows only the window handle; the posted message brings the event
  // back to the object, whose handler calls EndHover.
  if (!::PtInRect(&client, pointer)) ::PostMessageW(button, WM_MOUSELEAVE, 0, 0);
}

// Calling it again with no hover on does nothing, so overlapping endings, such as a lost focus and
// a posted leave, cause one repaint.
void CImageButton::EndHover() {
  if (m_hoverTimer) {
    KillTimer(kHoverTimer);
    m_hoverTimer = 0;
  }
  if (m_hover) {
    m_hover = false;
    Invalidate(TRUE);
  }
}

void CImageButton::DrawBackground(HDC dc, const RECT& rect) {
  int face = kNormalFace;
  // Hover and press outrank focus, so a focused button under the pointer shows the hover face.
  if (m_hover || m_pressed)
    face = kHoverFace;
  else if (m_focused)
    face = kFocusFace;
  HBRUSH brush = CreateSolidBrush(m_colours[static_cast<std::size_t>(face)]);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void CImageButton::DrawBorder(HDC dc, const RECT& rect) {
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  // The first colour goes to the top and left edges, so swapping the two turns the raised border
  // into a sunken one.
  if (m_pressed)
    Draw3dRect(dc, &rect, shadow, highlight);
  else if (m_hover)
    Draw3dRect(dc, &rect, highlight, shadow);
}

void CImageButton::DrawItem(LPDRAWITEMSTRUCT item) {
  if (!item) return;
  HDC dc = item->hDC;
  // The flags are stored before DrawBackground and DrawBorder run, as both read them from the
  // members.
  m_pressed = (item->itemState & ODS_SELECTED) != 0;
  m_focused = (item->itemState & ODS_FOCUS) != 0;
  m_disabled = (item->itemState & ODS_DISABLED) != 0;
  SetBkMode(dc, TRANSPARENT);
  const RECT rect = item->rcItem;
  DrawBackground(dc, rect);
  DrawBorder(dc, rect);

  WCHAR text[kMaxCaption + 1] = {};
  ::GetWindowTextW(m_hWnd, text, kMaxCaption + 1);
  const std::u16string caption(text);
  RECT captionRect = rect;
  if (m_icon) {
    const ButtonIconPlace place =
        PlaceButtonIcon(rect, m_placement, m_iconWidth, m_iconHeight, !caption.empty(), m_pressed);
    captionRect = place.caption;
    // Zero sizes without DI_DEFAULTSIZE draw the icon at its own size; m_iconWidth and
    // m_iconHeight serve only to place it.
    DrawIconEx(dc, place.icon.x, place.icon.y, m_icon, 0, 0, 0, nullptr, DI_NORMAL);
  }
  if (caption.empty()) return;
  if (m_pressed) OffsetRect(&captionRect, 1, 1);
  RECT measured = captionRect;
  // DT_CALCRECT draws nothing: it wraps the caption to the room's width and sets `measured` to the
  // size it takes.
  DrawTextW(dc, caption.c_str(), -1, &measured, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
  // Centres the measured text: a caption of 60 by 20 in a room of 100 by 40 moves 20 right and 10
  // down.
  OffsetRect(&measured, ((captionRect.right - captionRect.left) - (measured.right - measured.left)) / 2,
             ((captionRect.bottom - captionRect.top) - (measured.bottom - measured.top)) / 2);
  // A caption taller than the room the icon leaves it is kept whole on the
  // button, over the icon's lower edge, rather than cut at the bottom.
  if (measured.bottom > rect.bottom) OffsetRect(&measured, 0, -std::min(measured.bottom - rect.bottom, measured.top - rect.top));
  const UINT format = DT_WORDBREAK | DT_CENTER;
  if (m_disabled) {
    // The light copy, one pixel right and down, goes first so that the dark one drawn over it
    // looks engraved.
    RECT engraved = measured;
    OffsetRect(&engraved, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawTextW(dc, caption.c_str(), -1, &engraved, format);
    SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
    DrawTextW(dc, caption.c_str(), -1, &measured, format);
    return;
  }
  const bool lit = m_hover || m_pressed;
  SetTextColor(dc, m_colours[lit ? kHoverCaption : kNormalCaption]);
  SetBkColor(dc, m_colours[lit ? kHoverFace : kNormalFace]);
  DrawTextW(dc, caption.c_str(), -1, &measured, format);
}
