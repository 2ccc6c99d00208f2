/*
 * Moves values between a dialog's controls and program variables, in the direction set by
 * m_bSaveAndValidate. Each DDX function looks up its control through the CDataExchange, which
 * remembers it; the DDV check that follows relies on that memory to limit or focus the right
 * control. A failed lookup or check throws CUserException, so the rest of the exchange is skipped.
 */
#include "ce/afx/c_data_exchange.h"

#include <climits>
#include <cstdlib>
#include <string>

#include "ce/afx/c_win_app.h"
#include "ce/afx/c_wnd.h"
#include "ce/basic_controls.h"
#include "ce/dialogs.h"

namespace {

CString text_of(HWND h) {
  CString s;
  CWnd::FromHandle(h)->GetWindowText(s);
  return s;
}

// A whole number with optional blanks around it and a sign; nothing else.
bool parse_number(const CString& text, long long& out) {
  // Blanks are trimmed from both ends before the sign is read: " -12 " gives -12, while "- 5"
  // fails at the inner blank.
  std::size_t i = 0, n = text.size();
  while (i < n && text[i] == u' ') ++i;
  while (n > i && text[n - 1] == u' ') --n;
  bool negative = false;
  if (i < n && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  // Empty text, blanks alone and a sign without digits end here.
  if (i >= n) return false;
  long long v = 0;
  for (; i < n; ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
    v = v * 10 + (text[i] - u'0');
    // Checking after each digit keeps the sum far from overflowing a long long. 4294967295 passes
    // and 4294967296 fails; the caller then applies its narrower range.
    if (v > 0xFFFFFFFFLL) return false;
  }
  out = negative ? -v : v;
  return true;
}

void set_number(HWND h, long long value) {
  const std::string digits = std::to_string(value);
  // Digits and the minus sign are ASCII, so widening each char gives the right UTF-16 text.
  const CString text(digits.begin(), digits.end());
  ::SetWindowTextW(h, text.c_str());
}

// When saving, the text is parsed and checked against both limits, inclusive, before the variable
// is touched. Fail() throws, so a bad entry leaves the old value in place.
template <class T>
void exchange_number(CDataExchange* dx, int id, T& value, long long min, long long max, LPCWSTR complaint) {
  HWND h = dx->PrepareEditCtrl(id);
  if (!dx->m_bSaveAndValidate) {
    set_number(h, static_cast<long long>(value));
    return;
  }
  long long v = 0;
  if (!parse_number(text_of(h), v) || v < min || v > max) {
    AfxMessageBox(complaint, MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
  }
  value = static_cast<T>(v);
}

}  // namespace

HWND CDataExchange::PrepareCtrl(int id) {
  HWND h = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, id) : nullptr;
  if (!h) {
    // A program whose map names a control its template lacks is wrong; the
    // exchange stops rather than touching another window.
    throw CUserException();
  }
  // Fail() uses this to return the user to the control at fault.
  last_control_ = h;
  return h;
}

// Ends the exchange by throwing, so callers need no return after it. When saving, the last control
// first gets the focus, and its whole text is selected if it says it takes EM_SETSEL.
void CDataExchange::Fail() {
  if (m_bSaveAndValidate && last_control_ && ::IsWindow(last_control_)) {
    ::SetFocus(last_control_);
    if (::SendMessageW(last_control_, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
      ::SendMessageW(last_control_, EM_SETSEL, 0, -1);
  }
  throw CUserException();
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  HWND h = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate)
    value = text_of(h);
  else
    ::SetWindowTextW(h, value.c_str());
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  exchange_number(dx, id, value, INT_MIN, INT_MAX, u"Please enter an integer.");
}
// A long is held to the int range, even on a host where it is wider.
void DDX_Text(CDataExchange* dx, int id, long& value) {
  exchange_number(dx, id, value, INT_MIN, INT_MAX, u"Please enter an integer.");
}
void DDX_Text(CDataExchange* dx, int id, UINT& value) {
  exchange_number(dx, id, value, 0, UINT_MAX, u"Please enter a positive integer.");
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = static_cast<int>(::SendMessageW(h, BM_GETCHECK, 0, 0));
  } else {
    // A value outside 0 to 2 shows as unchecked: 3 becomes 0.
    const int v = value < 0 || value > 2 ? 0 : value;
    ::SendMessageW(h, BM_SETCHECK, static_cast<WPARAM>(v), 0);
  }
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
  HWND first = dx->PrepareCtrl(id);
  // The group: from the first control up to the next one with WS_GROUP.
  int index = 0;
  // Stays -1 if no button of the group is checked. In a group of three radio buttons with the
  // second checked, the value becomes 1.
  if (dx->m_bSaveAndValidate) value = -1;
  for (HWND h = first; h; h = ::GetWindow(h, GW_HWNDNEXT), ++index) {
    // The first control is exempt, because it normally carries WS_GROUP itself.
    if (h != first && (::GetWindowLongW(h, GWL_STYLE) & WS_GROUP)) break;
    if (!(::SendMessageW(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
    if (dx->m_bSaveAndValidate) {
      if (::SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    } else {
      ::SendMessageW(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
  }
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // Exchanges run many times over a dialog's life; a control attached by an earlier one is left as
  // it is.
  if (control.m_hWnd) return;
  HWND h = dx->PrepareCtrl(id);
  if (!control.SubclassWindow(h)) dx->Fail();
}

// Has to follow the DDX call for the same control, since it acts on the last control prepared.
// Filling the dialog sets the limit; saving checks the length.
void DDV_MaxChars(CDataExchange* dx, const CString& value, int count) {
  if (!dx->m_bSaveAndValidate) {
    // The edit takes no more than that.
    if (HWND h = dx->last_control()) ::SendMessageW(h, EM_LIMITTEXT, static_cast<WPARAM>(count), 0);
    return;
  }
  if (static_cast<int>(value.size()) > count) {
    const CString message = kp::afx::Format(u"Enter no more than %d characters.", count);
    AfxMessageBox(message.c_str(), MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
  }
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int min, int max) {
  // Both limits are allowed values, and nothing is checked while the dialog is being filled.
  if (!dx->m_bSaveAndValidate) return;
  if (value < min || value > max) {
    const CString message = kp::afx::Format(u"Enter an integer between %d and %d.", min, max);
    AfxMessageBox(message.c_str(), MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
  }
}
