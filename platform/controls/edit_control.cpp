/*
 * Runs a single-line text field as a window class. Window messages enter through proc and reach
 * handle, which looks up the window's EditState and passes characters to type_char, keys to key
 * and drawing to paint. The text itself stays in the window; the state holds positions in it, so
 * code that changes the text must also set anchor and caret. Typing, deleting and EM_REPLACESEL
 * meet in replace_selection, which checks the limit and the width, stores the text and then calls
 * changed to scroll, repaint and notify the parent. Pixel positions come from offsets, which
 * clicking, scrolling and painting share.
 */
#include "ce/kernel.h"
#include "controls/edit_control.h"

#include <algorithm>

#include "base/text.h"
#include "controls/control_support.h"
#include "controls/controls_room.h"
#include "user/window_manager.h"

namespace kp::controls {

namespace {

// Blank pixels at the left and at the right of the text. Hit testing, scrolling, the fit test and
// painting must use the same value, or clicks and the caret drift away from the letters.
constexpr int kMargin = 2;
constexpr std::size_t kLargestLimit = 0x7FFFFFFE;

// The anchor may lie after the caret, as when selecting leftwards: anchor 5 and caret 2 give low 2
// and high 5. Equal ends mean that nothing is selected.
std::size_t low(const EditState& s) { return std::min(s.anchor, s.caret); }
std::size_t high(const EditState& s) { return std::max(s.anchor, s.caret); }

// Only the ASCII letters change case; other characters, accented letters included, pass through as
// they are.
WCHAR upper(WCHAR c) { return (c >= u'a' && c <= u'z') ? static_cast<WCHAR>(c - 32) : c; }
WCHAR lower(WCHAR c) { return (c >= u'A' && c <= u'Z') ? static_cast<WCHAR>(c + 32) : c; }

}  // namespace

void EditControl::register_class(user::WindowManager& wm) {
  WNDCLASSW wc{};
  // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, and the double click that selects
  // the whole text would not work.
  wc.style = CS_DBLCLKS | CS_PARENTDC;
  wc.lpfnWndProc = &EditControl::proc;
  wc.lpszClassName = WC_EDITW;
  wm.register_system_class(wc);
}

LRESULT EditControl::proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return room().edits().handle(h, msg, wp, lp); }

void EditControl::set_text(HWND h, std::u16string_view text) {
  // The view need not end in a zero, but WM_SETTEXT needs a terminated string. Calling
  // DefWindowProcW directly goes past this class's own WM_SETTEXT case, which would send the caret
  // home and notify the parent.
  const std::u16string copy(text);
  DefWindowProcW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str()));
}

std::u16string EditControl::shown_text(HWND h, const EditState& s) const {
  std::u16string text = support::window_text(h);
  // One password character replaces one character of the text, so the length stays the same and
  // caret positions fit both the real and the shown text.
  if (s.password_char) std::fill(text.begin(), text.end(), s.password_char);
  return text;
}

std::vector<int> EditControl::offsets(HWND h, const EditState& s) const {
  const std::u16string text = shown_text(h, s);
  // One entry more than there are characters, for the position after the last one. The result is
  // thus never empty, and callers use back() without a check. Without a device context all offsets
  // stay 0.
  std::vector<int> out(text.size() + 1, 0);
  HDC dc = GetDC(h);
  if (!dc) return out;
  {
    support::FontScope font(h, dc);
    // Measures the whole prefix for each position instead of adding up single letters, so the
    // offsets match how the text is drawn as one run.
    for (std::size_t i = 1; i <= text.size(); ++i) {
      SIZE size{0, 0};
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(i), &size);
      out[i] = size.cx;
    }
  }
  ReleaseDC(h, dc);
  return out;
}

std::size_t EditControl::index_at(HWND h, const EditState& s, int x) const {
  const std::vector<int> at = offsets(h, s);
  // Turns a client x into a distance from the start of the text. With offsets 0, 6, 12, no scroll
  // and x = 10, wanted is 8 and position 1 (offset 6) is nearest. On a tie the earlier position
  // stays.
  const int wanted = x - kMargin + s.scroll;
  std::size_t best = 0;
  for (std::size_t i = 0; i < at.size(); ++i)
    if (std::abs(at[i] - wanted) < std::abs(at[best] - wanted)) best = i;
  return best;
}

void EditControl::scroll_to_caret(HWND h, EditState& s) {
  RECT rc{};
  GetClientRect(h, &rc);
  // At least 1, so a control narrower than its margins still gives a usable width.
  const int width = std::max(1, static_cast<int>(rc.right) - 2 * kMargin);
  const std::vector<int> at = offsets(h, s);
  const int caret = at[std::min(s.caret, at.size() - 1)];
  // With a width of 60, a caret at 100 gives scroll 40, which puts it at the right edge. If it
  // then moves to 30, left of the visible part, scroll becomes 30 - 20 = 10, leaving a third of
  // the width as context before it. A text that fits entirely is never scrolled.
  if (caret - s.scroll > width) s.scroll = caret - width;
  if (caret < s.scroll) s.scroll = std::max(0, caret - width / 3);
  if (at.back() <= width) s.scroll = 0;
}

void EditControl::changed(HWND h, EditState& s) {
  // The new text must already be stored, because scrolling measures the window's text.
  scroll_to_caret(h, s);
  InvalidateRect(h, nullptr, TRUE);
  support::notify_parent(h, EN_UPDATE);
  support::notify_parent(h, EN_CHANGE);
}

bool EditControl::replace_selection(HWND h, EditState& s, std::u16string_view with, bool notify) {
  std::u16string text = support::window_text(h);
  // Both ends are clamped to the present text, so substr cannot throw and the unsigned sum below
  // cannot wrap. With 10 characters, 3 selected and 5 inserted, the new length is 10 - 3 + 5 = 12.
  const std::size_t from = std::min(low(s), text.size());
  const std::size_t to = std::min(high(s), text.size());
  if (text.size() - (to - from) + with.size() > s.limit) {
    support::notify_parent(h, EN_MAXTEXT);
    return false;
  }
  std::u16string next = text.substr(0, from);
  next.append(with);
  next.append(text.substr(to));
  if (!(support::style_of(h) & ES_AUTOHSCROLL)) {
    // Without sideways scrolling the text must fit the control.
    HDC dc = GetDC(h);
    SIZE size{0, 0};
    if (dc) {
      support::FontScope font(h, dc);
      std::u16string shown = next;
      if (s.password_char) std::fill(shown.begin(), shown.end(), s.password_char);
      GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
    }
    if (dc) ReleaseDC(h, dc);
    RECT rc{};
    GetClientRect(h, &rc);
    // Only a growing text is refused for its width. Deleting, or replacing with no more
    // characters, still works when the text is already too wide.
    if (size.cx > rc.right - 2 * kMargin && next.size() > text.size()) {
      support::notify_parent(h, EN_MAXTEXT);
      return false;
    }
  }
  set_text(h, next);
  // The caret ends up after the inserted text with nothing selected; for a deletion that is the
  // start of the removed part.
  s.anchor = s.caret = from + with.size();
  if (notify) changed(h, s);
  return true;
}

void EditControl::type_char(HWND h, EditState& s, WCHAR c) {
  const DWORD style = support::style_of(h);
  if (style & ES_READONLY) return;
  // Backspace removes the selection. Without one it first selects the character before the caret,
  // so both cases share the same deletion; at position 0 there is nothing to do.
  if (c == 0x08) {
    if (low(s) == high(s)) {
      if (s.caret == 0) return;
      s.anchor = s.caret - 1;
    }
    replace_selection(h, s, {}, true);
    return;
  }
  // Other control characters, such as those from Enter, Tab and Escape, insert nothing and make no
  // sound.
  if (c < 0x20 || c == 0x7F) return;
  if ((style & ES_NUMBER) && (c < u'0' || c > u'9')) {
    MessageBeep(0);
    return;
  }
  if (style & ES_UPPERCASE) c = upper(c);
  if (style & ES_LOWERCASE) c = lower(c);
  if (!replace_selection(h, s, std::u16string_view(&c, 1), true)) MessageBeep(0);
}

void EditControl::key(HWND h, EditState& s, UINT vk) {
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  const std::size_t length = static_cast<std::size_t>(GetWindowTextLengthW(h));
  // Moving with Shift leaves the anchor in place and so extends the selection; without Shift the
  // anchor follows and the selection closes. Positions past the end are clamped, which is why
  // VK_RIGHT can pass caret + 1 unchecked.
  auto move_to = [&](std::size_t where) {
    s.caret = std::min(where, length);
    if (!shift) s.anchor = s.caret;
    scroll_to_caret(h, s);
    InvalidateRect(h, nullptr, TRUE);
  };
  switch (vk) {
    case VK_LEFT:
      // An arrow without Shift on a selection goes to its edge rather than one step on: with 2 to
      // 5 selected, Left goes to 2 and Right to 5.
      if (!shift && low(s) != high(s))
        move_to(low(s));
      else
        move_to(s.caret > 0 ? s.caret - 1 : 0);
      break;
    case VK_RIGHT:
      if (!shift && low(s) != high(s))
        move_to(high(s));
      else
        move_to(s.caret + 1);
      break;
    case VK_HOME:
      move_to(0);
      break;
    case VK_END:
      move_to(length);
      break;
    case VK_DELETE:
      if (support::style_of(h) & ES_READONLY) break;
      // With no selection, the character after the caret is selected first and then deleted; at
      // the end of the text nothing happens.
      if (low(s) == high(s)) {
        if (s.caret >= length) break;
        s.anchor = s.caret + 1;
      }
      replace_selection(h, s, {}, true);
      break;
    default:
      break;
  }
}

LRESULT EditControl::handle(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // This shared pointer keeps the state alive for the whole message, even if the parent destroys
  // the window during a notification and WM_NCDESTROY drops the entry. Messages that come before
  // WM_CREATE have no state and get the default handling.
  auto s = states_.get(h);
  if (!s && msg != WM_CREATE) return DefWindowProcW(h, msg, wp, lp);
  switch (msg) {
    case WM_CREATE:
      s = states_.make(h);
      if (support::style_of(h) & ES_PASSWORD) s->password_char = u'*';
      return 0;
    case WM_NCDESTROY:
      states_.drop(h);
      break;
    case WM_GETDLGCODE:
      // Tells the dialog keyboard code to leave characters and arrows to this control, and that it
      // understands EM_SETSEL.
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT: {
      // The same text with the caret already home shows nothing new.
      const bool same = s->anchor == 0 && s->caret == 0 && s->scroll == 0 &&
                        support::window_text(h) == kp::text::view(lp ? reinterpret_cast<LPCWSTR>(lp) : u"");
      // The comparison above must come first, since this call overwrites the old text. The parent
      // is notified even when the text is the same.
      const LRESULT r = DefWindowProcW(h, msg, wp, lp);
      s->anchor = s->caret = 0;
      s->scroll = 0;
      if (!same) InvalidateRect(h, nullptr, TRUE);
      support::notify_parent(h, EN_UPDATE);
      support::notify_parent(h, EN_CHANGE);
      return r;
    }
    case WM_CHAR:
      type_char(h, *s, static_cast<WCHAR>(wp));
      return 0;
    case WM_KEYDOWN:
      key(h, *s, static_cast<UINT>(wp));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      SetFocus(h);
      s->anchor = s->caret = index_at(h, *s, GET_X_LPARAM(lp));
      // A double click selects everything, with the caret at the end.
      if (msg == WM_LBUTTONDBLCLK) {
        s->anchor = 0;
        s->caret = static_cast<std::size_t>(GetWindowTextLengthW(h));
      }
      s->dragging = true;
      // With the capture, mouse moves keep coming when the pointer leaves the control, so dragging
      // can go on selecting there.
      SetCapture(h);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_MOUSEMOVE:
      if (s->dragging) {
        s->caret = index_at(h, *s, GET_X_LPARAM(lp));
        scroll_to_caret(h, *s);
        InvalidateRect(h, nullptr, TRUE);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s->dragging) {
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back into this procedure.
        // That case also ends a drag when another window takes the capture.
        s->dragging = false;
        ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      s->dragging = false;
      return 0;
    case WM_SETFOCUS:
      s->focused = true;
      InvalidateRect(h, nullptr, TRUE);
      room().dialogs().focus_moved(h);
      support::notify_parent(h, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      InvalidateRect(h, nullptr, TRUE);
      support::notify_parent(h, EN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_SETFONT: {
      const LRESULT r = DefWindowProcW(h, msg, wp, lp);
      InvalidateRect(h, nullptr, TRUE);
      return r;
    }
    case WM_PAINT:
      paint(h, *s);
      return 0;
    case WM_ERASEBKGND:
      // Nothing to erase: paint fills the whole client area itself, and erasing first would only
      // flicker.
      return 1;
    case EM_GETSEL: {
      const DWORD from = static_cast<DWORD>(low(*s)), to = static_cast<DWORD>(high(*s));
      if (wp) *reinterpret_cast<DWORD*>(wp) = from;
      if (lp) *reinterpret_cast<DWORD*>(lp) = to;
      // The packed result has 16 bits for each end, so larger positions read as 65535; the two
      // optional pointers receive the full values.
      return MAKELONG(std::min<DWORD>(from, 0xFFFF), std::min<DWORD>(to, 0xFFFF));
    }
    case EM_SETSEL: {
      const std::size_t length = static_cast<std::size_t>(GetWindowTextLengthW(h));
      // The casts through int recover negative values. In a text of 10 characters, (0, -1) selects
      // all, (3, 100) selects 3 to 10, and a start of -1 drops the selection.
      const auto start = static_cast<std::intptr_t>(static_cast<int>(wp));
      const auto end = static_cast<std::intptr_t>(static_cast<int>(lp));
      if (start < 0) {
        s->anchor = s->caret;  // no selection; the caret stays
      } else {
        s->anchor = std::min(static_cast<std::size_t>(start), length);
        s->caret = end < 0 ? length : std::min(static_cast<std::size_t>(end), length);
      }
      scroll_to_caret(h, *s);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case EM_REPLACESEL: {
      const auto* with = reinterpret_cast<const WCHAR*>(lp);
      std::u16string text;
      for (const WCHAR* p = with; p && *p; ++p) text.push_back(*p);
      // Does not pass through type_char, so the read-only, digit and case rules are not applied
      // here; the limit and the width still are.
      replace_selection(h, *s, text, true);
      return 0;
    }
    case EM_LIMITTEXT:
      // Zero asks for the largest limit. Text that is already longer is not cut.
      s->limit = wp == 0 ? kLargestLimit : static_cast<std::size_t>(wp);
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(s->limit);
    case EM_SETPASSWORDCHAR: {
      s->password_char = static_cast<WCHAR>(wp);
      const DWORD style = support::style_of(h);
      SetWindowLongW(h, GWL_STYLE, static_cast<LONG_PTR>(wp ? (style | ES_PASSWORD) : (style & ~ES_PASSWORD)));
      // The style bit is kept in step with the character, and the changed letter widths may have
      // moved the caret out of view.
      scroll_to_caret(h, *s);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case EM_GETPASSWORDCHAR:
      return static_cast<LRESULT>(s->password_char);
    case EM_SETREADONLY: {
      const DWORD style = support::style_of(h);
      SetWindowLongW(h, GWL_STYLE, static_cast<LONG_PTR>(wp ? (style | ES_READONLY) : (style & ~ES_READONLY)));
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    default:
      break;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

void EditControl::paint(HWND h, EditState& s) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  RECT rc{};
  GetClientRect(h, &rc);
  const DWORD style = support::style_of(h);
  const bool enabled = IsWindowEnabled(h) != 0;
  const bool read_only = (style & ES_READONLY) != 0;
  HBRUSH back = support::parent_colours(h, dc, (read_only || !enabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  FillRect(dc, &rc, back);
  support::FontScope font(h, dc);
  const std::u16string text = shown_text(h, s);
  const std::vector<int> at = offsets(h, s);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  const int line = tm.tmHeight > 0 ? tm.tmHeight : 13;
  const int top = (rc.bottom - line) / 2;
  const int width = rc.right - 2 * kMargin;
  int x0 = kMargin - s.scroll;
  // Alignment matters only when there is room left. For a width of 100 and a text of 40, centring
  // gives x0 = 2 + 30 = 32 and right alignment 2 + 60 = 62; ES_RIGHT wins if both are set.
  if (at.back() < width) {
    if (style & ES_CENTER) x0 = kMargin + (width - at.back()) / 2;
    if (style & ES_RIGHT) x0 = kMargin + width - at.back();
  }
  // One pixel wider than the text area on both sides, so the one-pixel caret still shows when it
  // stands exactly at the right edge.
  IntersectClipRect(dc, kMargin - 1, 0, rc.right - kMargin + 1, rc.bottom);
  SetBkMode(dc, TRANSPARENT);
  if (!enabled && at.back() > width) {
    // Nobody can scroll a disabled field: a text too wide for it ends in an
    // ellipsis instead of being cut off mid-letter.
    RECT box{kMargin, top, rc.right - kMargin, top + line};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    EndPaint(h, &ps);
    return;
  }
  TextOutW(dc, x0, top, text.c_str(), static_cast<int>(text.size()));
  const std::size_t from = std::min(low(s), text.size()), to = std::min(high(s), text.size());
  // The selected part is drawn a second time over a highlight bar, on top of the normal text.
  // Without the focus the selection is kept but not shown.
  if (s.focused && from != to) {
    RECT sel{x0 + at[from], top, x0 + at[to], top + line};
    FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    TextOutW(dc, x0 + at[from], top, text.c_str() + from, static_cast<int>(to - from));
  }
  if (s.focused && enabled) {
    const int cx = x0 + at[std::min(s.caret, text.size())];
    RECT caret{cx, top, cx + 1, top + line};
    FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
  }
  EndPaint(h, &ps);
}

}  // namespace kp::controls
