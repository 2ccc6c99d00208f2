// Dialogs, the dialog manager and message boxes in the API.
#include <algorithm>
#include <cstdlib>

#include "base/text.h"
#include "ce/sound.h"
#include "ce/kernel.h"
#include "controls/controls_room.h"
#include "controls/dialog_units.h"
#include "controls/message_box.h"
#include "kernel/kernel.h"

using kp::controls::DialogLayout;
using kp::controls::room;

namespace {

// Looks a template up by its numeric resource name. A name without a number and a number without a
// template end alike, in null with the last error set, so callers only pass the failure on.
const kp::res::Dialog* find_template(HINSTANCE instance, LPCWSTR name) {
  auto id = kp::controls::ResourceStore::number_of(name);
  const kp::res::Dialog* t = id ? room().resources().dialog(instance, *id) : nullptr;
  if (!t) kp::kernel::set_last_error(ERROR_RESOURCE_NAME_NOT_FOUND);
  return t;
}

// Climbs from a control to the first ancestor without WS_CHILD, so a dialog opened from a control
// is owned by the whole window. A null or dead handle gives null, and the dialog then runs without
// an owner.
HWND top_level_of(HWND h) {
  if (!h || !IsWindow(h)) return nullptr;
  while (GetWindowLongW(h, GWL_STYLE) & WS_CHILD) {
    HWND p = GetParent(h);
    if (!p) break;
    h = p;
  }
  return h;
}

// Both modal entry points end here: the template is copied into a layout, the window is created
// from it and then run until it has a result. A window that could not be created gives -1.
INT_PTR run_dialog(HINSTANCE instance, const kp::res::Dialog& t, HWND parent, DLGPROC proc, LPARAM param) {
  DialogLayout layout = DialogLayout::from_template(t);
  // A modal dialog is always a top-level window of its own.
  layout.style &= ~static_cast<DWORD>(WS_CHILD);
  layout.style |= WS_POPUP;
  HWND owner = top_level_of(parent);
  HWND dlg = room().dialogs().create(instance, layout, owner, proc, param);
  if (!dlg) return -1;
  return room().dialogs().run_modal(dlg, owner);
}

}  // namespace

HWND CreateDialogIndirectParamW(HINSTANCE hInstance, const kp::res::Dialog* lpTemplate, HWND hWndParent,
                                DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  if (!lpTemplate) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const DialogLayout layout = DialogLayout::from_template(*lpTemplate);
  // A child dialog needs a living parent; other styles go on whatever the parent is. The modal
  // path needs no such test, as run_dialog strips WS_CHILD.
  if ((layout.style & WS_CHILD) && !IsWindow(hWndParent)) {
    kp::kernel::set_last_error(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return room().dialogs().create(hInstance, layout, hWndParent, lpDialogFunc, dwInitParam);
}

HWND CreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                        LPARAM dwInitParam) {
  const kp::res::Dialog* t = find_template(hInstance, lpTemplateName);
  return t ? CreateDialogIndirectParamW(hInstance, t, hWndParent, lpDialogFunc, dwInitParam) : nullptr;
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE hInstance, const kp::res::Dialog* lpTemplate, HWND hWndParent,
                                DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  if (!lpTemplate) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    // Failure is -1 rather than 0, because 0 is an ordinary result for EndDialog to pass.
    return -1;
  }
  return run_dialog(hInstance, *lpTemplate, hWndParent, lpDialogFunc, dwInitParam);
}

INT_PTR DialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                        LPARAM dwInitParam) {
  const kp::res::Dialog* t = find_template(hInstance, lpTemplateName);
  return t ? run_dialog(hInstance, *t, hWndParent, lpDialogFunc, dwInitParam) : -1;
}

BOOL EndDialog(HWND hDlg, INT_PTR nResult) { return room().dialogs().end(hDlg, nResult) ? TRUE : FALSE; }

LRESULT DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return room().dialogs().default_proc(hDlg, Msg, wParam, lParam);
}

BOOL IsDialogMessageW(HWND hDlg, MSG* lpMsg) {
  // The dialog manager takes the message by reference, so null has to stop here.
  if (!lpMsg) return FALSE;
  return room().dialogs().is_dialog_message(hDlg, *lpMsg) ? TRUE : FALSE;
}

// Converts dialog units to pixels in place, left and right by the horizontal unit, top and bottom
// by the vertical one. The window is only checked for existence; its font has no part in the
// result.
BOOL MapDialogRect(HWND hDlg, RECT* lpRect) {
  if (!lpRect || !IsWindow(hDlg)) {
    // A null rectangle decides the error even when the window is invalid too.
    kp::kernel::set_last_error(lpRect ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  namespace du = kp::controls::dialog_units;
  *lpRect = RECT{du::x(lpRect->left), du::y(lpRect->top), du::x(lpRect->right), du::y(lpRect->bottom)};
  return TRUE;
}

LONG GetDialogBaseUnits() {
  // The horizontal unit is in the low word, the vertical one in the high word.
  return MAKELONG(kp::controls::dialog_units::kBaseX, kp::controls::dialog_units::kBaseY);
}

LRESULT SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(hDlg, nIDDlgItem);
  // 0 may also be the control's own answer, so it does not prove that the control is missing.
  return c ? SendMessageW(c, Msg, wParam, lParam) : 0;
}

BOOL SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString) {
  HWND c = GetDlgItem(hDlg, nIDDlgItem);
  return c ? SetWindowTextW(c, lpString) : FALSE;
}

UINT GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax) {
  HWND c = GetDlgItem(hDlg, nIDDlgItem);
  if (!c) {
    // Without the control the caller still gets a terminated, empty text instead of the buffer's
    // old contents.
    if (lpString && cchMax > 0) lpString[0] = 0;
    return 0;
  }
  const int n = GetWindowTextW(c, lpString, cchMax);
  // A negative count would turn into a huge unsigned one.
  return n > 0 ? static_cast<UINT>(n) : 0;
}

BOOL SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned) {
  // The same 32 bits read two ways: 0xFFFFFFFF is written as "-1" when signed and as "4294967295"
  // otherwise.
  const std::string digits =
      bSigned ? std::to_string(static_cast<int>(uValue)) : std::to_string(static_cast<unsigned>(uValue));
  const std::u16string text(digits.begin(), digits.end());
  return SetDlgItemTextW(hDlg, nIDDlgItem, text.c_str());
}

// Reads a control's text as a decimal number. Failure and a real 0 both return 0, so only
// lpTranslated tells them apart: it is cleared first and set once every check has passed.
UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned) {
  if (lpTranslated) *lpTranslated = FALSE;
  WCHAR buffer[64] = {};
  if (!GetDlgItem(hDlg, nIDDlgItem)) return 0;
  GetDlgItemTextW(hDlg, nIDDlgItem, buffer, 64);
  // Blanks around the number are allowed; anything else is not a number.
  std::u16string_view s(buffer);
  while (!s.empty() && s.front() == u' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == u' ') s.remove_suffix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == u'-' || s.front() == u'+')) {
    negative = s.front() == u'-';
    s.remove_prefix(1);
  }
  // A sign with nothing after it is no number, and an unsigned read refuses any minus, even "-0".
  if (s.empty() || (negative && !bSigned)) return 0;
  long long value = 0;
  for (WCHAR c : s) {
    if (c < u'0' || c > u'9') return 0;
    value = value * 10 + (c - u'0');
    // Checking after each digit keeps a long run of digits from overflowing: no step can exceed
    // 42949672959.
    if (value > 0xFFFFFFFFLL) return 0;
  }
  if (negative) value = -value;
  // The loop's limit is too wide for signed reads: "2147483648" is refused here, while
  // "-2147483648" still passes.
  if (bSigned ? (value < -2147483648LL || value > 2147483647LL) : value > 0xFFFFFFFFLL) return 0;
  if (lpTranslated) *lpTranslated = TRUE;
  // A negative number comes back as its 32-bit pattern, -5 as 0xFFFFFFFB; the caller casts it to
  // int.
  return static_cast<UINT>(static_cast<long long>(value));
}

BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
  HWND c = GetDlgItem(hDlg, nIDButton);
  if (!c) return FALSE;
  SendMessageW(c, BM_SETCHECK, uCheck, 0);
  // TRUE means that the control exists, not that it took the check state.
  return TRUE;
}

UINT IsDlgButtonChecked(HWND hDlg, int nIDButton) {
  HWND c = GetDlgItem(hDlg, nIDButton);
  return c ? static_cast<UINT>(SendMessageW(c, BM_GETCHECK, 0, 0)) : 0;
}

// Checks one button and clears the others by walking the ids, which may be given in either order;
// ids without a control are skipped. A button to check that lies outside the range leaves the
// whole range cleared, and the result is still TRUE if a control was found.
BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  bool found = false;
  for (int id = std::min(nIDFirstButton, nIDLastButton); id <= std::max(nIDFirstButton, nIDLastButton); ++id) {
    HWND c = GetDlgItem(hDlg, id);
    if (!c) continue;
    found = true;
    SendMessageW(c, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return found ? TRUE : FALSE;
}

int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
  // The calling thread must be one the kernel layer knows; otherwise no box is shown and the
  // result is 0, which is no button's id.
  if (!kp::kernel::current_thread()) {
    kp::kernel::set_last_error(ERROR_ACCESS_DENIED);
    return 0;
  }
  return kp::controls::MessageBox::run(hWnd, lpText, lpCaption, uType);
}

BOOL MessageBeep(UINT uType) {
  (void)uType;
  // The device's one beep is its "Default" sound in \Windows, when it has one.
  return PlaySoundW(u"Default", nullptr, SND_ASYNC | SND_NODEFAULT);
}
