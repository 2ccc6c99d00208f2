// The controls' common part: the class names of every control the device
// knows, WM_NOTIFY's codes shared by all controls and the custom-draw
// structure. The common controls (ce/commctrl.h) build on this header and
// include it first; the basic controls (buttons, statics, edits), dialogs,
// menus and the command bar have their own headers next to it.
// Values are the documented Win32 / Windows CE ones.
#pragma once

#include "types.h"
#include "user.h"

// --- Class names ---

#define WC_BUTTONW u"BUTTON"
#define WC_BUTTON WC_BUTTONW
#define WC_STATICW u"STATIC"
#define WC_STATIC WC_STATICW
#define WC_EDITW u"EDIT"
#define WC_EDIT WC_EDITW
#define WC_DIALOGW u"#32770"
#define WC_DIALOG WC_DIALOGW
// The pop-up window of a menu being tracked.
#define WC_MENUW u"#32768"
#define WC_MENU WC_MENUW
#define WC_TABCONTROLW u"SysTabControl32"
#define WC_TABCONTROL WC_TABCONTROLW
// The Pocket PC menu bar at the bottom of the screen.
#define WC_MENUBARW u"menu_worker"
#define WC_MENUBAR WC_MENUBARW

#ifndef WC_LISTVIEWW
#define WC_LISTVIEWW u"SysListView32"
#define WC_LISTVIEW WC_LISTVIEWW
#define WC_HEADERW u"SysHeader32"
#define WC_HEADER WC_HEADERW
#define WC_TREEVIEWW u"SysTreeView32"
#define WC_TREEVIEW WC_TREEVIEWW
#define TOOLBARCLASSNAMEW u"ToolbarWindow32"
#define TOOLBARCLASSNAME TOOLBARCLASSNAMEW
#endif

// --- WM_NOTIFY ---
// NMHDR itself is declared with the window messages (ce/user.h).

#ifndef NM_FIRST
#define NM_FIRST 0u
#define NM_OUTOFMEMORY (NM_FIRST - 1)
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define NM_RETURN (NM_FIRST - 4)
#define NM_RCLICK (NM_FIRST - 5)
#define NM_RDBLCLK (NM_FIRST - 6)
#define NM_SETFOCUS (NM_FIRST - 7)
#define NM_KILLFOCUS (NM_FIRST - 8)
#define NM_CUSTOMDRAW (NM_FIRST - 12)
#endif

// Ranges of the controls' own notification codes.
#ifndef LVN_FIRST
#define LVN_FIRST (0u - 100u)
#define HDN_FIRST (0u - 300u)
#define TVN_FIRST (0u - 400u)
#define TTN_FIRST (0u - 520u)
#define TCN_FIRST (0u - 550u)
#define PSN_FIRST (0u - 200u)
#define TBN_FIRST (0u - 700u)
#endif

// --- Custom draw ---

#ifndef CDDS_PREPAINT
struct NMCUSTOMDRAW {
  NMHDR hdr;
  DWORD dwDrawStage;
  HDC hdc;
  RECT rc;
  DWORD_PTR dwItemSpec;
  UINT uItemState;
  LPARAM lItemlParam;
};
using LPNMCUSTOMDRAW = NMCUSTOMDRAW*;

#define CDDS_PREPAINT 0x00000001u
#define CDDS_POSTPAINT 0x00000002u
#define CDDS_PREERASE 0x00000003u
#define CDDS_POSTERASE 0x00000004u
#define CDDS_ITEM 0x00010000u
#define CDDS_ITEMPREPAINT (CDDS_ITEM | CDDS_PREPAINT)
#define CDDS_ITEMPOSTPAINT (CDDS_ITEM | CDDS_POSTPAINT)
#define CDDS_ITEMPREERASE (CDDS_ITEM | CDDS_PREERASE)
#define CDDS_ITEMPOSTERASE (CDDS_ITEM | CDDS_POSTERASE)
#define CDDS_SUBITEM 0x00020000u

#define CDRF_DODEFAULT 0x00000000
#define CDRF_NEWFONT 0x00000002
#define CDRF_SKIPDEFAULT 0x00000004
#define CDRF_NOTIFYPOSTPAINT 0x00000010
#define CDRF_NOTIFYITEMDRAW 0x00000020
#define CDRF_NOTIFYSUBITEMDRAW 0x00000020
#define CDRF_NOTIFYPOSTERASE 0x00000040

#define CDIS_SELECTED 0x0001u
#define CDIS_GRAYED 0x0002u
#define CDIS_DISABLED 0x0004u
#define CDIS_CHECKED 0x0008u
#define CDIS_FOCUS 0x0010u
#define CDIS_DEFAULT 0x0020u
#define CDIS_HOT 0x0040u
#endif

// --- Colours of the image lists and controls ---

#ifndef CLR_NONE
#define CLR_NONE 0xFFFFFFFFu
#endif
#ifndef CLR_DEFAULT
#define CLR_DEFAULT 0xFF000000u
#endif
