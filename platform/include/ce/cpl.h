// Control-panel applets: the protocol a host drives through a library's
// "CPlApplet" entry point. Values are the documented ones.
#pragma once

#include "types.h"

#define CPL_INIT 1
#define CPL_GETCOUNT 2
#define CPL_INQUIRE 3
#define CPL_SELECT 4
#define CPL_DBLCLK 5
#define CPL_STOP 6
#define CPL_EXIT 7
#define CPL_NEWINQUIRE 8
// lParam2 points to the text after the applet number: the page to open.
#define CPL_STARTWPARMSW 10
#define CPL_STARTWPARMS CPL_STARTWPARMSW

#define CPL_DYNAMIC_RES 0

struct NEWCPLINFOW {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHelpContext;
  LONG_PTR lData;
  HICON hIcon;
  WCHAR szName[32];
  WCHAR szInfo[64];
  WCHAR szHelpFile[128];
};
using NEWCPLINFO = NEWCPLINFOW;
using LPNEWCPLINFO = NEWCPLINFOW*;

// The entry point's shape: CPlApplet(hwndCPl, uMsg, lParam1, lParam2).
using APPLET_PROC = LONG (*)(HWND, UINT, LPARAM, LPARAM);
