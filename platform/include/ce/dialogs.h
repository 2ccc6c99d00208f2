// Dialogs from templates, the dialog manager (default push button, Enter,
// Escape, Tab and arrows), modal loops, and message boxes. Values are the
// documented Win32 / Windows CE ones.
//
// Dialog units: the "System" and "Tahoma" 8-point faces both have base units
// of 6 x 12 pixels, so x = du * 6 / 4 and y = du * 12 / 8 (both du * 3 / 2,
// truncated towards zero): a 160-unit-wide template fills the 240-pixel
// screen. The vertical unit is the face's 11-pixel em plus one pixel of
// leading.
#pragma once

#include <cstdint>

#include "basic_controls.h"
#include "controls.h"
#include "resources.h"
#include "types.h"
#include "user.h"

using INT_PTR = std::intptr_t;
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// --- Dialog styles ---

#define DS_ABSALIGN 0x0001u
#define DS_SYSMODAL 0x0002u
#define DS_LOCALEDIT 0x0020u
#define DS_SETFONT 0x0040u
#define DS_MODALFRAME 0x0080u
#define DS_NOIDLEMSG 0x0100u
#define DS_SETFOREGROUND 0x0200u
#define DS_3DLOOK 0x0004u
#define DS_FIXEDSYS 0x0008u
#define DS_NOFAILCREATE 0x0010u
#define DS_CONTROL 0x0400u
#define DS_CENTER 0x0800u
#define DS_CENTERMOUSE 0x1000u
#define DS_CONTEXTHELP 0x2000u

// --- Command identifiers of the standard buttons ---

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDC_STATIC (-1)

// --- Dialog messages ---

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B
#define WM_NEXTDLGCTL 0x0028

// --- Creating and running dialogs ---

// The template comes from the module's resources (its number, or "#123").
// Modeless: returns the dialog window, shown when its style has WS_VISIBLE.
// A WS_CHILD template makes a child of hWndParent, which may be a window of
// another program.
HWND CreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                        LPARAM dwInitParam);
inline HWND CreateDialogW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc) {
  return CreateDialogParamW(hInstance, lpTemplateName, hWndParent, lpDialogFunc, 0);
}
// A template that is not in the module's table.
HWND CreateDialogIndirectParamW(HINSTANCE hInstance, const kp::res::Dialog* lpTemplate, HWND hWndParent,
                                DLGPROC lpDialogFunc, LPARAM dwInitParam);
// Modal: the owner (hWndParent's top-level window) is disabled while the
// dialog runs; returns what EndDialog was given, or -1 when the dialog could
// not be made.
INT_PTR DialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                        LPARAM dwInitParam);
inline INT_PTR DialogBoxW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc) {
  return DialogBoxParamW(hInstance, lpTemplateName, hWndParent, lpDialogFunc, 0);
}
INT_PTR DialogBoxIndirectParamW(HINSTANCE hInstance, const kp::res::Dialog* lpTemplate, HWND hWndParent,
                                DLGPROC lpDialogFunc, LPARAM dwInitParam);
// Ends the dialog's modal loop (the innermost one that runs it) with the
// result; a modeless dialog is only hidden and remembers the result.
BOOL EndDialog(HWND hDlg, INT_PTR nResult);

// The default handling of a dialog's messages (the dialog class's procedure).
LRESULT DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam);
// Gives Enter, Escape, Tab and the arrows their dialog meaning. Dialogs made
// by this platform already get this from any message loop of their thread;
// calling it again is harmless.
BOOL IsDialogMessageW(HWND hDlg, MSG* lpMsg);
BOOL MapDialogRect(HWND hDlg, RECT* lpRect);
LONG GetDialogBaseUnits();

// --- Controls of a dialog ---

LRESULT SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString);
UINT GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax);
BOOL SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned);
// *lpTranslated is FALSE when the text is not a number that fits.
UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned);
BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck);
UINT IsDlgButtonChecked(HWND hDlg, int nIDButton);
BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton);

// --- Message boxes ---
// A real modal dialog on the screen: a top-level window titled with the
// caption ("Error" when null), the text wrapped over several lines, an icon
// and the buttons, whose control ids are their results (IDOK, IDCANCEL,
// IDYES, IDNO...), so that tests and the emulator can press them.

#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONHAND 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONMASK 0x000000F0u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_DEFMASK 0x00000F00u
#define MB_APPLMODAL 0x00000000u
#define MB_SYSTEMMODAL 0x00001000u
#define MB_TASKMODAL 0x00002000u
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u

// 0 when the box could not be shown.
int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType);
BOOL MessageBeep(UINT uType);

#define CreateDialog CreateDialogW
#define CreateDialogParam CreateDialogParamW
#define DialogBox DialogBoxW
#define DialogBoxParam DialogBoxParamW
#define DefDlgProc DefDlgProcW
#define IsDialogMessage IsDialogMessageW
#define SendDlgItemMessage SendDlgItemMessageW
#define SetDlgItemText SetDlgItemTextW
#define GetDlgItemText GetDlgItemTextW
#define MessageBox MessageBoxW
