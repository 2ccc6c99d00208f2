// The Pocket PC menu bar (the command bar): a strip 26 pixels high at the
// bottom of the screen, owned by a dialog or window, holding menu buttons
// (each opens one pop-up of a menu resource above the bar) and toolbar
// buttons (WM_COMMAND to the owner). Its window class is "menu_worker".
#pragma once

#include "menus.h"
#include "resources.h"
#include "types.h"
#include "user.h"

#define SHCMBF_EMPTYBAR 0x0001u
#define SHCMBF_HIDDEN 0x0002u
#define SHCMBF_HIDESIPBUTTON 0x0004u
#define SHCMBF_COLORBK 0x0008u
#define SHCMBF_HMENU 0x0010u

struct SHMENUBARINFO {
  DWORD cbSize;
  HWND hwndParent;  // the owner, which receives the commands
  DWORD dwFlags;
  // A menu resource: each of its pop-ups becomes a menu button. When a
  // toolbar resource of the same number exists, its buttons follow, with
  // their images from the bitmap nBmpId (or the toolbar's number when 0).
  // With SHCMBF_HMENU it is an HMENU the bar takes over instead.
  UINT nToolBarId;
  HINSTANCE hInstRes;
  int nBmpId;
  int cBmpImages;
  HWND hwndMB;  // out: the bar
  COLORREF clrBk;
};
using PSHMENUBARINFO = SHMENUBARINFO*;

// A window has at most one bar: making another replaces the old one.
BOOL SHCreateMenuBar(SHMENUBARINFO* pmbi);
HWND SHFindMenuBar(HWND hwnd);

// Messages of the bar. SHCMBM_GETSUBMENU's lParam is the position of the
// pop-up in the bar's menu.
#define SHCMBM_SETSUBMENU (WM_USER + 400)
#define SHCMBM_GETSUBMENU (WM_USER + 401)
#define SHCMBM_GETMENU (WM_USER + 402)

// The toolbar messages the bar answers for its buttons (by command).
#ifndef TB_ENABLEBUTTON
#define TB_ENABLEBUTTON (WM_USER + 1)
#define TB_CHECKBUTTON (WM_USER + 2)
#define TB_PRESSBUTTON (WM_USER + 3)
#define TB_HIDEBUTTON (WM_USER + 4)
#define TB_ISBUTTONENABLED (WM_USER + 9)
#define TB_ISBUTTONCHECKED (WM_USER + 10)
#define TB_ISBUTTONPRESSED (WM_USER + 11)
#define TB_ISBUTTONHIDDEN (WM_USER + 12)
#define TB_BUTTONCOUNT (WM_USER + 24)
#define TB_SETBUTTONSIZE (WM_USER + 31)
#define TB_SETBITMAPSIZE (WM_USER + 32)
#endif

#define MENUBAR_HEIGHT 26
