// The common controls: list view with its header, tree view, toolbar and
// image lists. Messages, styles, notification codes and structure shapes are
// the documented Win32 / Windows CE ones; texts are UTF-16 only, so each
// message name stands for its wide form.
#pragma once

#include <cstring>

// Class names, WM_NOTIFY codes and custom draw are the controls' common part.
#include "controls.h"
#include "gdi.h"
#include "types.h"
#include "user.h"

// The classes are registered when the device starts; these only say so.
struct INITCOMMONCONTROLSEX {
  // The caller sets this to the size of the structure before the call, as Win32 asks.
  DWORD dwSize;
  DWORD dwICC;
};
#define ICC_LISTVIEW_CLASSES 0x00000001
#define ICC_TREEVIEW_CLASSES 0x00000002
#define ICC_BAR_CLASSES 0x00000004
void InitCommonControls();
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

#ifndef ERROR_RESOURCE_NAME_NOT_FOUND
// Guarded because another header may define the same error code first.
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#endif

// --- Colours ---


// --- Notifications shared by the controls ---



// --- Scroll requests (WM_VSCROLL / WM_HSCROLL) ---

#ifndef SB_LINEUP
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
// Each vertical request shares its number with a horizontal one, since the message itself,
// WM_VSCROLL or WM_HSCROLL, tells the direction. SB_LINEUP also guards this whole block, so a
// header that defines it first has to supply the other names too.
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
// The two thumb requests carry the position in the high word of wParam, so it is limited to 16
// bits there.
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8
#endif

// --- Custom draw ---


// --- Image lists ---

#define ILC_MASK 0x0001u
#define ILC_COLOR 0x0000u
#define ILC_COLORDDB 0x00FEu
// The colour formats are bit depths written as numbers (0x18 is 24, 0x20 is 32), so ILC_COLOR24
// equals ILC_COLOR16 | ILC_COLOR8. Pick one of them and add ILC_MASK, whose bit 0 lies outside the
// field.
#define ILC_COLOR4 0x0004u
#define ILC_COLOR8 0x0008u
#define ILC_COLOR16 0x0010u
#define ILC_COLOR24 0x0018u
#define ILC_COLOR32 0x0020u

#define ILD_NORMAL 0x0000u
#define ILD_TRANSPARENT 0x0001u
#define ILD_BLEND25 0x0002u
#define ILD_FOCUS ILD_BLEND25
#define ILD_BLEND50 0x0004u
#define ILD_SELECTED ILD_BLEND50
#define ILD_BLEND ILD_BLEND50
#define ILD_MASK 0x0010u
#define ILD_IMAGE 0x0020u
// Bits 8 to 11 hold a one-based overlay number, not flags; overlay 2 is 0x0200, and 0 means no
// overlay.
#define ILD_OVERLAYMASK 0x0F00u

#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define LR_DEFAULTCOLOR 0x0000u
#define LR_LOADFROMFILE 0x0010u
#define LR_CREATEDIBSECTION 0x2000u

// Every image in the list has the size cx by cy. cInitial and cGrow only concern capacity, so a
// new list holds no images. The caller owns the list and ends it with ImageList_Destroy.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow);
// The shell's system image lists belong to the device: destroying them does
// nothing and returns FALSE.
BOOL ImageList_Destroy(HIMAGELIST himl);
int ImageList_GetImageCount(HIMAGELIST himl);
// Growing the count makes room without supplying pictures; fill the new positions with
// ImageList_Replace before drawing them.
BOOL ImageList_SetImageCount(HIMAGELIST himl, UINT uNewCount);
// A strip of images: the bitmap's width divided by the list's image width.
// With a mask bitmap, its white pixels are transparent.
int ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask);
// Pixels of crMask are transparent.
int ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask);
// i == -1 adds at the end; returns the index, -1 on failure.
int ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon);
// The index -1 turns the replacement into an append, so the result is the new image's index or -1.
inline int ImageList_AddIcon(HIMAGELIST himl, HICON hicon) { return ImageList_ReplaceIcon(himl, -1, hicon); }
// Works on an image that is already there; unlike ImageList_ReplaceIcon it has no index for
// appending.
BOOL ImageList_Replace(HIMAGELIST himl, int i, HBITMAP hbmImage, HBITMAP hbmMask);
// i == -1 removes every image.
BOOL ImageList_Remove(HIMAGELIST himl, int i);
inline BOOL ImageList_RemoveAll(HIMAGELIST himl) { return ImageList_Remove(himl, -1); }
BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle);
// dx, dy 0: the list's image size. rgbBk CLR_NONE: transparent, CLR_DEFAULT:
// the list's background colour. rgbFg: the blend colour of ILD_BLEND25/50
// (CLR_DEFAULT: the highlight colour, CLR_NONE: no blend).
BOOL ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, int dx, int dy, COLORREF rgbBk,
                      COLORREF rgbFg, UINT fStyle);
BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy);
// Changes the image size and removes every image.
BOOL ImageList_SetIconSize(HIMAGELIST himl, int cx, int cy);
// A new icon of image i; the caller destroys it.
HICON ImageList_GetIcon(HIMAGELIST himl, int i, UINT flags);
// The module handle is ignored. The result comes straight from ImageList_GetIcon, so here too the
// caller must destroy the icon.
inline HICON ImageList_ExtractIcon(HINSTANCE, HIMAGELIST himl, int i) { return ImageList_GetIcon(himl, i, 0); }
COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk);
COLORREF ImageList_GetBkColor(HIMAGELIST himl);
// A bitmap resource of the module cut into images cx wide; crMask
// CLR_NONE: no transparency. Null when the module has no such bitmap.
HIMAGELIST ImageList_LoadImageW(HINSTANCE hi, LPCWSTR lpbmp, int cx, int cGrow, COLORREF crMask, UINT uType,
                                UINT uFlags);
// Fixes the type to IMAGE_BITMAP and the flags to 0. LR_LOADFROMFILE is thereby off, and lpbmp
// names a resource in hi, not a path.
inline HIMAGELIST ImageList_LoadBitmapW(HINSTANCE hi, LPCWSTR lpbmp, int cx, int cGrow, COLORREF crMask) {
  return ImageList_LoadImageW(hi, lpbmp, cx, cGrow, crMask, IMAGE_BITMAP, 0);
}
#define ImageList_LoadImage ImageList_LoadImageW
#define ImageList_LoadBitmap ImageList_LoadBitmapW

// --- Header control ---

#define HDS_HORZ 0x0000u
#define HDS_BUTTONS 0x0002u
#define HDS_HIDDEN 0x0008u

// mask (HDI_*) tells which other fields count; a field whose bit is missing is ignored on setting
// and not filled on reading. To read the text, point pszText at a buffer and give its size in
// characters in cchTextMax.
struct HDITEMW {
  UINT mask;
  int cxy;
  LPWSTR pszText;
  HBITMAP hbm;
  int cchTextMax;
  int fmt;
  LPARAM lParam;
  int iImage;
  int iOrder;
};
using HDITEM = HDITEMW;
using LPHDITEMW = HDITEMW*;
using HD_ITEM = HDITEMW;

#define HDI_WIDTH 0x0001u
// Width and height share one bit because they share one field, cxy; the header's orientation
// decides which is meant.
#define HDI_HEIGHT HDI_WIDTH
#define HDI_TEXT 0x0002u
#define HDI_FORMAT 0x0004u
#define HDI_LPARAM 0x0008u
#define HDI_BITMAP 0x0010u
#define HDI_IMAGE 0x0020u
#define HDI_DI_SETITEM 0x0040u
#define HDI_ORDER 0x0080u

#define HDF_LEFT 0x0000
#define HDF_RIGHT 0x0001
#define HDF_CENTER 0x0002
// The justification is a two-bit number inside fmt. Clear these bits before setting another value,
// or HDF_RIGHT combined with an old HDF_CENTER gives 3, which is neither.
#define HDF_JUSTIFYMASK 0x0003
#define HDF_RTLREADING 0x0004
#define HDF_SORTDOWN 0x0200
#define HDF_SORTUP 0x0400
#define HDF_IMAGE 0x0800
#define HDF_BITMAP_ON_RIGHT 0x1000
#define HDF_BITMAP 0x2000
#define HDF_STRING 0x4000
#define HDF_OWNERDRAW 0x8000

// The caller fills pt in the header's client coordinates; HDM_HITTEST answers in flags (HHT_*) and
// iItem.
struct HDHITTESTINFO {
  POINT pt;
  UINT flags;
  int iItem;
};
#define HHT_NOWHERE 0x0001u
#define HHT_ONHEADER 0x0002u
#define HHT_ONDIVIDER 0x0004u
#define HHT_ABOVE 0x0100u
#define HHT_BELOW 0x0200u
#define HHT_TORIGHT 0x0400u
#define HHT_TOLEFT 0x0800u

#define HDM_FIRST 0x1200u
// Message numbers are offsets from the class's base, so HDM_GETITEMW is 0x1200 + 11 = 0x120B. The
// gaps belong to documented messages that have no name here; keep the offsets when adding one.
#define HDM_GETITEMCOUNT (HDM_FIRST + 0)
#define HDM_DELETEITEM (HDM_FIRST + 2)
#define HDM_HITTEST (HDM_FIRST + 6)
#define HDM_GETITEMRECT (HDM_FIRST + 7)
#define HDM_SETIMAGELIST (HDM_FIRST + 8)
#define HDM_GETIMAGELIST (HDM_FIRST + 9)
#define HDM_INSERTITEMW (HDM_FIRST + 10)
#define HDM_GETITEMW (HDM_FIRST + 11)
#define HDM_SETITEMW (HDM_FIRST + 12)
#define HDM_ORDERTOINDEX (HDM_FIRST + 15)
#define HDM_INSERTITEM HDM_INSERTITEMW
#define HDM_GETITEM HDM_GETITEMW
#define HDM_SETITEM HDM_SETITEMW

// hdr has to stay first: WM_NOTIFY delivers an NMHDR pointer, which the receiver casts to this
// type after checking the code. pitem may be null for notifications that carry no item data.
struct NMHEADERW {
  NMHDR hdr;
  int iItem;
  int iButton;
  HDITEMW* pitem;
};
using NMHEADER = NMHEADERW;
using LPNMHEADER = NMHEADERW*;
using HD_NOTIFY = NMHEADERW;

// Codes count downwards from the base, so a larger offset is a smaller code. The W suffix marks
// the wide form, and the plain names below map to it.
#define HDN_ITEMCHANGINGW (HDN_FIRST - 20)
#define HDN_ITEMCHANGEDW (HDN_FIRST - 21)
#define HDN_ITEMCLICKW (HDN_FIRST - 22)
#define HDN_ITEMDBLCLICKW (HDN_FIRST - 23)
#define HDN_DIVIDERDBLCLICKW (HDN_FIRST - 25)
#define HDN_BEGINTRACKW (HDN_FIRST - 26)
#define HDN_ENDTRACKW (HDN_FIRST - 27)
#define HDN_TRACKW (HDN_FIRST - 28)
#define HDN_ITEMCHANGING HDN_ITEMCHANGINGW
#define HDN_ITEMCHANGED HDN_ITEMCHANGEDW
#define HDN_ITEMCLICK HDN_ITEMCLICKW
#define HDN_ITEMDBLCLICK HDN_ITEMDBLCLICKW

// --- List view ---

#define LVS_ICON 0x0000u
#define LVS_REPORT 0x0001u
#define LVS_SMALLICON 0x0002u
#define LVS_LIST 0x0003u
// The low two bits are the view as a number: LVS_LIST (3) equals LVS_REPORT | LVS_SMALLICON. Test
// for report view with (style & LVS_TYPEMASK) == LVS_REPORT, as a plain bit test also matches list
// view.
#define LVS_TYPEMASK 0x0003u
#define LVS_SINGLESEL 0x0004u
#define LVS_SHOWSELALWAYS 0x0008u
#define LVS_SORTASCENDING 0x0010u
#define LVS_SORTDESCENDING 0x0020u
// Without this style a Win32 list view destroys its image lists along with itself. Set it when a
// list is shared between controls or destroyed by the program.
#define LVS_SHAREIMAGELISTS 0x0040u
#define LVS_NOLABELWRAP 0x0080u
#define LVS_AUTOARRANGE 0x0100u
#define LVS_EDITLABELS 0x0200u
#define LVS_OWNERDRAWFIXED 0x0400u
#define LVS_ALIGNTOP 0x0000u
#define LVS_ALIGNLEFT 0x0800u
// A virtual list: the control keeps only the item count, set with LVM_SETITEMCOUNT, and asks the
// parent for contents through LVN_GETDISPINFO.
#define LVS_OWNERDATA 0x1000u
#define LVS_NOSCROLL 0x2000u
#define LVS_NOCOLUMNHEADER 0x4000u
#define LVS_NOSORTHEADER 0x8000u

// These bits are separate from the window style and overlap the LVS_* values. Set them with
// LVM_SETEXTENDEDLISTVIEWSTYLE, not in the style given to CreateWindow.
#define LVS_EX_GRIDLINES 0x00000001u
#define LVS_EX_SUBITEMIMAGES 0x00000002u
#define LVS_EX_CHECKBOXES 0x00000004u
#define LVS_EX_TRACKSELECT 0x00000008u
#define LVS_EX_HEADERDRAGDROP 0x00000010u
#define LVS_EX_FULLROWSELECT 0x00000020u
#define LVS_EX_ONECLICKACTIVATE 0x00000040u

#define LVSIL_NORMAL 0
#define LVSIL_SMALL 1
#define LVSIL_STATE 2

#define LVIF_TEXT 0x0001u
#define LVIF_IMAGE 0x0002u
#define LVIF_PARAM 0x0004u
#define LVIF_STATE 0x0008u
#define LVIF_INDENT 0x0010u
// Used when reading: text that is a callback comes back as LPSTR_TEXTCALLBACK instead of being
// requested from the parent.
#define LVIF_NORECOMPUTE 0x0800u
#define LVIF_DI_SETITEM 0x1000u

#define LVIS_FOCUSED 0x0001u
#define LVIS_SELECTED 0x0002u
#define LVIS_CUT 0x0004u
#define LVIS_DROPHILITED 0x0008u
#define LVIS_OVERLAYMASK 0x0F00u
// Bits 12 to 15 hold a one-based index into the state image list, 0 meaning no image. With
// LVS_EX_CHECKBOXES, index 1 (0x1000) is unchecked and index 2 (0x2000) is checked.
#define LVIS_STATEIMAGEMASK 0xF000u

// A marker, not an address: compare pszText with it before reading any text. Going through
// intptr_t sets every bit of the pointer at both 32 and 64 bits.
#define LPSTR_TEXTCALLBACKW (reinterpret_cast<LPWSTR>(static_cast<std::intptr_t>(-1)))
#define LPSTR_TEXTCALLBACK LPSTR_TEXTCALLBACKW
#define I_IMAGECALLBACK (-1)

// mask (LVIF_*) selects the valid fields, and stateMask in turn selects the valid bits of state.
// iSubItem 0 is the item itself, 1 and up are the further columns. For reading text, pszText is
// the caller's buffer and cchTextMax its size in characters.
struct LVITEMW {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
  int iIndent;
};
using LVITEM = LVITEMW;
using LV_ITEM = LVITEMW;
using LPLVITEM = LVITEMW*;

#define LVCF_FMT 0x0001u
#define LVCF_WIDTH 0x0002u
#define LVCF_TEXT 0x0004u
#define LVCF_SUBITEM 0x0008u
#define LVCF_IMAGE 0x0010u
#define LVCF_ORDER 0x0020u

#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002
#define LVCFMT_JUSTIFYMASK 0x0003
#define LVCFMT_IMAGE 0x0800
#define LVCFMT_BITMAP_ON_RIGHT 0x1000
#define LVCFMT_COL_HAS_IMAGES 0x8000

// Follows the same pattern as LVITEMW, with LVCF_* bits in mask. iSubItem ties the column to the
// subitem it shows, while iOrder is its place on screen, so the two can differ after columns are
// moved.
struct LVCOLUMNW {
  UINT mask;
  int fmt;
  int cx;
  LPWSTR pszText;
  int cchTextMax;
  int iSubItem;
  int iImage;
  int iOrder;
};
using LVCOLUMN = LVCOLUMNW;
using LV_COLUMN = LVCOLUMNW;

#define LVNI_ALL 0x0000u
// The four state bits have the same values as their LVIS_* counterparts; the direction bits sit in
// the next byte. They combine: LVNI_SELECTED | LVNI_BELOW is 0x0202.
#define LVNI_FOCUSED 0x0001u
#define LVNI_SELECTED 0x0002u
#define LVNI_CUT 0x0004u
#define LVNI_DROPHILITED 0x0008u
#define LVNI_ABOVE 0x0100u
#define LVNI_BELOW 0x0200u
#define LVNI_TOLEFT 0x0400u
#define LVNI_TORIGHT 0x0800u

#define LVFI_PARAM 0x0001u
#define LVFI_STRING 0x0002u
#define LVFI_PARTIAL 0x0008u
#define LVFI_WRAP 0x0020u
#define LVFI_NEARESTXY 0x0040u

// flags decides which fields are read: psz for the LVFI_STRING and LVFI_PARTIAL searches, lParam
// for LVFI_PARAM, pt and vkDirection for LVFI_NEARESTXY.
struct LVFINDINFOW {
  UINT flags;
  LPCWSTR psz;
  LPARAM lParam;
  POINT pt;
  UINT vkDirection;
};
using LVFINDINFO = LVFINDINFOW;
using LV_FINDINFO = LVFINDINFOW;

#define LVIR_BOUNDS 0
#define LVIR_ICON 1
#define LVIR_LABEL 2
#define LVIR_SELECTBOUNDS 3

#define LVHT_NOWHERE 0x0001u
#define LVHT_ONITEMICON 0x0002u
#define LVHT_ONITEMLABEL 0x0004u
#define LVHT_ONITEMSTATEICON 0x0008u
// Covers the icon, the label and the state icon: 0x02 | 0x04 | 0x08 = 0x0E.
#define LVHT_ONITEM (LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON)
// Has the same value as LVHT_ONITEMSTATEICON, so the flag alone can't tell the two apart. Check
// iItem as well: it is -1 when the point is on no item.
#define LVHT_ABOVE 0x0008u
#define LVHT_BELOW 0x0010u
#define LVHT_TORIGHT 0x0020u
#define LVHT_TOLEFT 0x0040u

// The caller sets pt in client coordinates and the control fills the rest. iSubItem is meaningful
// after LVM_SUBITEMHITTEST; a plain LVM_HITTEST answers for the item.
struct LVHITTESTINFO {
  POINT pt;
  UINT flags;
  int iItem;
  int iSubItem;
};
using LV_HITTESTINFO = LVHITTESTINFO;

// Negative widths are requests, not sizes: -1 fits the column to its contents, -2 also takes the
// heading into account.
#define LVSCW_AUTOSIZE (-1)
#define LVSCW_AUTOSIZE_USEHEADER (-2)

#define LVA_DEFAULT 0x0000
#define LVA_ALIGNLEFT 0x0001
#define LVA_ALIGNTOP 0x0002
#define LVA_SNAPTOGRID 0x0005

using PFNLVCOMPARE = int (*)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

#define LVM_FIRST 0x1000u
#define LVM_GETBKCOLOR (LVM_FIRST + 0)
#define LVM_SETBKCOLOR (LVM_FIRST + 1)
#define LVM_GETIMAGELIST (LVM_FIRST + 2)
#define LVM_SETIMAGELIST (LVM_FIRST + 3)
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_DELETEITEM (LVM_FIRST + 8)
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
#define LVM_GETCALLBACKMASK (LVM_FIRST + 10)
#define LVM_SETCALLBACKMASK (LVM_FIRST + 11)
#define LVM_GETNEXTITEM (LVM_FIRST + 12)
#define LVM_GETITEMRECT (LVM_FIRST + 14)
#define LVM_SETITEMPOSITION (LVM_FIRST + 15)
#define LVM_GETITEMPOSITION (LVM_FIRST + 16)
#define LVM_HITTEST (LVM_FIRST + 18)
#define LVM_ENSUREVISIBLE (LVM_FIRST + 19)
#define LVM_SCROLL (LVM_FIRST + 20)
#define LVM_REDRAWITEMS (LVM_FIRST + 21)
#define LVM_ARRANGE (LVM_FIRST + 22)
#define LVM_DELETECOLUMN (LVM_FIRST + 28)
#define LVM_GETCOLUMNWIDTH (LVM_FIRST + 29)
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)
#define LVM_GETHEADER (LVM_FIRST + 31)
#define LVM_GETVIEWRECT (LVM_FIRST + 34)
#define LVM_GETTEXTCOLOR (LVM_FIRST + 35)
#define LVM_SETTEXTCOLOR (LVM_FIRST + 36)
#define LVM_GETTEXTBKCOLOR (LVM_FIRST + 37)
#define LVM_SETTEXTBKCOLOR (LVM_FIRST + 38)
#define LVM_GETTOPINDEX (LVM_FIRST + 39)
#define LVM_GETCOUNTPERPAGE (LVM_FIRST + 40)
#define LVM_GETORIGIN (LVM_FIRST + 41)
#define LVM_UPDATE (LVM_FIRST + 42)
#define LVM_SETITEMSTATE (LVM_FIRST + 43)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)
// For an LVS_OWNERDATA list this sets the number of items; for an ordinary list it only reserves
// room ahead of many insertions.
#define LVM_SETITEMCOUNT (LVM_FIRST + 47)
#define LVM_SORTITEMS (LVM_FIRST + 48)
#define LVM_GETSELECTEDCOUNT (LVM_FIRST + 50)
#define LVM_GETITEMSPACING (LVM_FIRST + 51)
#define LVM_SETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 54)
#define LVM_GETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 55)
#define LVM_GETSUBITEMRECT (LVM_FIRST + 56)
#define LVM_SUBITEMHITTEST (LVM_FIRST + 57)
#define LVM_GETSELECTIONMARK (LVM_FIRST + 66)
#define LVM_SETSELECTIONMARK (LVM_FIRST + 67)
#define LVM_GETITEMW (LVM_FIRST + 75)
#define LVM_SETITEMW (LVM_FIRST + 76)
#define LVM_INSERTITEMW (LVM_FIRST + 77)
// Differs from LVM_SORTITEMS in what the comparison function gets: current item indexes here, the
// items' lParam values there.
#define LVM_SORTITEMSEX (LVM_FIRST + 81)
#define LVM_FINDITEMW (LVM_FIRST + 83)
#define LVM_GETSTRINGWIDTHW (LVM_FIRST + 87)
#define LVM_GETCOLUMNW (LVM_FIRST + 95)
#define LVM_SETCOLUMNW (LVM_FIRST + 96)
#define LVM_INSERTCOLUMNW (LVM_FIRST + 97)
#define LVM_GETITEMTEXTW (LVM_FIRST + 115)
#define LVM_SETITEMTEXTW (LVM_FIRST + 116)
#define LVM_GETITEM LVM_GETITEMW
#define LVM_SETITEM LVM_SETITEMW
#define LVM_INSERTITEM LVM_INSERTITEMW
#define LVM_FINDITEM LVM_FINDITEMW
#define LVM_GETSTRINGWIDTH LVM_GETSTRINGWIDTHW
#define LVM_GETCOLUMN LVM_GETCOLUMNW
#define LVM_SETCOLUMN LVM_SETCOLUMNW
#define LVM_INSERTCOLUMN LVM_INSERTCOLUMNW
#define LVM_GETITEMTEXT LVM_GETITEMTEXTW
#define LVM_SETITEMTEXT LVM_SETITEMTEXTW

// For LVN_ITEMCHANGED, test uChanged for LVIF_STATE and then compare the two states. An item has
// just been selected when LVIS_SELECTED is in uNewState and not in uOldState; looking at uNewState
// alone also reacts to changes of focus on a selected item.
struct NMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
};
using LPNMLISTVIEW = NMLISTVIEW*;
using NM_LISTVIEW = NMLISTVIEW;

// What NM_CLICK and NM_DBLCLK of a list view carry.
struct NMITEMACTIVATE {
  // The fields up to lParam match NMLISTVIEW in type and order, so code reading the notification
  // as an NMLISTVIEW finds the same values. Keep the two in step.
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
  UINT uKeyFlags;
};
using LPNMITEMACTIVATE = NMITEMACTIVATE*;

// Extends NMCUSTOMDRAW, which stays first so that the generic part can be read through either
// type. The parent changes the colours here during a prepaint stage; iSubItem is for the subitem
// stages.
struct NMLVCUSTOMDRAW {
  NMCUSTOMDRAW nmcd;
  COLORREF clrText;
  COLORREF clrTextBk;
  int iSubItem;
};
using LPNMLVCUSTOMDRAW = NMLVCUSTOMDRAW*;

// On LVN_GETDISPINFO, item.mask says what the control wants and the parent fills just those
// fields. Text goes into the buffer at item.pszText, within cchTextMax characters, or pszText is
// pointed at a string of the parent's.
struct NMLVDISPINFOW {
  NMHDR hdr;
  LVITEMW item;
};
using NMLVDISPINFO = NMLVDISPINFOW;
using LV_DISPINFO = NMLVDISPINFOW;

struct NMLVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};

#define LVN_ITEMCHANGING (LVN_FIRST - 0)
#define LVN_ITEMCHANGED (LVN_FIRST - 1)
#define LVN_INSERTITEM (LVN_FIRST - 2)
#define LVN_DELETEITEM (LVN_FIRST - 3)
#define LVN_DELETEALLITEMS (LVN_FIRST - 4)
#define LVN_COLUMNCLICK (LVN_FIRST - 8)
#define LVN_BEGINDRAG (LVN_FIRST - 9)
#define LVN_ITEMACTIVATE (LVN_FIRST - 14)
#define LVN_KEYDOWN (LVN_FIRST - 55)
#define LVN_GETDISPINFOW (LVN_FIRST - 77)
#define LVN_SETDISPINFOW (LVN_FIRST - 78)
#define LVN_GETDISPINFO LVN_GETDISPINFOW
#define LVN_SETDISPINFO LVN_SETDISPINFOW

// --- Tree view ---

#define TVS_HASBUTTONS 0x0001u
#define TVS_HASLINES 0x0002u
#define TVS_LINESATROOT 0x0004u
#define TVS_EDITLABELS 0x0008u
#define TVS_DISABLEDRAGDROP 0x0010u
#define TVS_SHOWSELALWAYS 0x0020u
#define TVS_RTLREADING 0x0040u
#define TVS_NOTOOLTIPS 0x0080u
#define TVS_CHECKBOXES 0x0100u
#define TVS_TRACKSELECT 0x0200u
#define TVS_SINGLEEXPAND 0x0400u
#define TVS_FULLROWSELECT 0x1000u
#define TVS_NOSCROLL 0x2000u

// Declared but not defined here, which makes the handle opaque: it can be compared and passed on
// but not looked into, and it doesn't convert to other handle types by accident.
struct TREEITEM_t;
using HTREEITEM = TREEITEM_t*;

// Reserved values in place of real handles. Sign extension through intptr_t makes TVI_ROOT
// 0xFFFF0000 at 32 bits and 0xFFFFFFFFFFFF0000 at 64 bits, with the other three just above it.
// TVI_ROOT stands for a parent; the others are for hInsertAfter.
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFE)))
#define TVI_SORT (reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFD)))

#define TVIF_TEXT 0x0001u
#define TVIF_IMAGE 0x0002u
#define TVIF_PARAM 0x0004u
#define TVIF_STATE 0x0008u
#define TVIF_HANDLE 0x0010u
#define TVIF_SELECTEDIMAGE 0x0020u
#define TVIF_CHILDREN 0x0040u
#define TVIF_DI_SETITEM 0x1000u

#define TVIS_FOCUSED 0x0001u
#define TVIS_SELECTED 0x0002u
#define TVIS_CUT 0x0004u
#define TVIS_DROPHILITED 0x0008u
#define TVIS_BOLD 0x0010u
#define TVIS_EXPANDED 0x0020u
#define TVIS_EXPANDEDONCE 0x0040u
#define TVIS_EXPANDPARTIAL 0x0080u
#define TVIS_OVERLAYMASK 0x0F00u
// The state image index again takes bits 12 to 15, one-based, as in a list view; index 2 is
// 0x2000.
#define TVIS_STATEIMAGEMASK 0xF000u
#define TVIS_USERMASK 0xF000u

// Put in cChildren, it makes the control ask the parent through TVN_GETDISPINFO whether the item
// has children, so branches can be filled late.
#define I_CHILDRENCALLBACK (-1)

// Items are addressed by hItem rather than by index. mask (TVIF_*) selects the fields and
// stateMask the bits of state. iSelectedImage is separate from iImage, so set both or the picture
// changes when the item is selected.
struct TVITEMW {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
};
using TVITEM = TVITEMW;
using TV_ITEM = TVITEMW;
using LPTVITEM = TVITEMW*;

// hParent null or TVI_ROOT makes a top-level item. hInsertAfter is a sibling under that parent or
// one of TVI_FIRST, TVI_LAST and TVI_SORT.
struct TVINSERTSTRUCTW {
  HTREEITEM hParent;
  HTREEITEM hInsertAfter;
  TVITEMW item;
};
using TVINSERTSTRUCT = TVINSERTSTRUCTW;
using TV_INSERTSTRUCT = TVINSERTSTRUCTW;

#define TVE_COLLAPSE 0x0001u
#define TVE_EXPAND 0x0002u
// An action number that equals TVE_COLLAPSE | TVE_EXPAND, so compare the low two bits as a whole.
// The two high values are modifiers: TVE_COLLAPSERESET goes with TVE_COLLAPSE and also removes the
// children.
#define TVE_TOGGLE 0x0003u
#define TVE_EXPANDPARTIAL 0x4000u
#define TVE_COLLAPSERESET 0x8000u

#define TVSIL_NORMAL 0
#define TVSIL_STATE 2

// Relation codes, one per call, not flags. TVGN_CARET means the selected item; the visible
// variants follow the rows on screen order, not the sibling links.
#define TVGN_ROOT 0x0000u
#define TVGN_NEXT 0x0001u
#define TVGN_PREVIOUS 0x0002u
#define TVGN_PARENT 0x0003u
#define TVGN_CHILD 0x0004u
#define TVGN_FIRSTVISIBLE 0x0005u
#define TVGN_NEXTVISIBLE 0x0006u
#define TVGN_PREVIOUSVISIBLE 0x0007u
#define TVGN_DROPHILITE 0x0008u
#define TVGN_CARET 0x0009u
#define TVGN_LASTVISIBLE 0x000Au

#define TVC_UNKNOWN 0x0000u
#define TVC_BYMOUSE 0x0001u
#define TVC_BYKEYBOARD 0x0002u

#define TVHT_NOWHERE 0x0001u
#define TVHT_ONITEMICON 0x0002u
#define TVHT_ONITEMLABEL 0x0004u
#define TVHT_ONITEMINDENT 0x0008u
#define TVHT_ONITEMBUTTON 0x0010u
#define TVHT_ONITEMRIGHT 0x0020u
#define TVHT_ONITEMSTATEICON 0x0040u
// Leaves out the indent, the button and the space right of the label, so a tap on the expand
// button doesn't count as one on the item: 0x02 | 0x04 | 0x40 = 0x46.
#define TVHT_ONITEM (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)
#define TVHT_ABOVE 0x0100u
#define TVHT_BELOW 0x0200u
#define TVHT_TORIGHT 0x0400u
#define TVHT_TOLEFT 0x0800u

struct TVHITTESTINFO {
  POINT pt;
  UINT flags;
  HTREEITEM hItem;
};
using TV_HITTESTINFO = TVHITTESTINFO;

using PFNTVCOMPARE = int (*)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
// Sorts the direct children of hParent only. The function gets the lParam values of two items plus
// this lParam, and returns a negative number, zero or a positive one.
struct TVSORTCB {
  HTREEITEM hParent;
  PFNTVCOMPARE lpfnCompare;
  LPARAM lParam;
};

#define TV_FIRST 0x1100u
#define TVM_DELETEITEM (TV_FIRST + 1)
#define TVM_EXPAND (TV_FIRST + 2)
#define TVM_GETITEMRECT (TV_FIRST + 4)
#define TVM_GETCOUNT (TV_FIRST + 5)
#define TVM_GETINDENT (TV_FIRST + 6)
#define TVM_SETINDENT (TV_FIRST + 7)
#define TVM_GETIMAGELIST (TV_FIRST + 8)
#define TVM_SETIMAGELIST (TV_FIRST + 9)
#define TVM_GETNEXTITEM (TV_FIRST + 10)
#define TVM_SELECTITEM (TV_FIRST + 11)
#define TVM_GETVISIBLECOUNT (TV_FIRST + 16)
#define TVM_HITTEST (TV_FIRST + 17)
#define TVM_SORTCHILDREN (TV_FIRST + 19)
#define TVM_ENSUREVISIBLE (TV_FIRST + 20)
#define TVM_SORTCHILDRENCB (TV_FIRST + 21)
#define TVM_SETITEMHEIGHT (TV_FIRST + 27)
#define TVM_GETITEMHEIGHT (TV_FIRST + 28)
#define TVM_SETBKCOLOR (TV_FIRST + 29)
#define TVM_SETTEXTCOLOR (TV_FIRST + 30)
#define TVM_GETBKCOLOR (TV_FIRST + 31)
#define TVM_GETTEXTCOLOR (TV_FIRST + 32)
#define TVM_INSERTITEMW (TV_FIRST + 50)
#define TVM_GETITEMW (TV_FIRST + 62)
#define TVM_SETITEMW (TV_FIRST + 63)
#define TVM_INSERTITEM TVM_INSERTITEMW
#define TVM_GETITEM TVM_GETITEMW
#define TVM_SETITEM TVM_SETITEMW

// For a selection change itemOld is the item losing the selection and itemNew the one gaining it,
// and action tells the cause (TVC_*). For expanding, itemNew is the item and action a TVE_* value.
// Not every notification fills all fields.
struct NMTREEVIEWW {
  NMHDR hdr;
  UINT action;
  TVITEMW itemOld;
  TVITEMW itemNew;
  POINT ptDrag;
};
using NMTREEVIEW = NMTREEVIEWW;
using LPNMTREEVIEW = NMTREEVIEWW*;
using NM_TREEVIEW = NMTREEVIEWW;

struct NMTVDISPINFOW {
  NMHDR hdr;
  TVITEMW item;
};
using NMTVDISPINFO = NMTVDISPINFOW;
using TV_DISPINFO = NMTVDISPINFOW;
using LPNMTVDISPINFO = NMTVDISPINFOW*;

struct NMTVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};

#define TVN_KEYDOWN (TVN_FIRST - 12)
// The -ING notifications come before the change and a nonzero answer prevents it; the -ED ones
// report it afterwards.
#define TVN_SELCHANGINGW (TVN_FIRST - 50)
#define TVN_SELCHANGEDW (TVN_FIRST - 51)
#define TVN_GETDISPINFOW (TVN_FIRST - 52)
#define TVN_SETDISPINFOW (TVN_FIRST - 53)
#define TVN_ITEMEXPANDINGW (TVN_FIRST - 54)
#define TVN_ITEMEXPANDEDW (TVN_FIRST - 55)
#define TVN_BEGINDRAGW (TVN_FIRST - 56)
#define TVN_DELETEITEMW (TVN_FIRST - 58)
#define TVN_SELCHANGING TVN_SELCHANGINGW
#define TVN_SELCHANGED TVN_SELCHANGEDW
#define TVN_GETDISPINFO TVN_GETDISPINFOW
#define TVN_SETDISPINFO TVN_SETDISPINFOW
#define TVN_ITEMEXPANDING TVN_ITEMEXPANDINGW
#define TVN_ITEMEXPANDED TVN_ITEMEXPANDEDW
#define TVN_BEGINDRAG TVN_BEGINDRAGW
#define TVN_DELETEITEM TVN_DELETEITEMW

// --- Toolbar ---

#define CCS_TOP 0x0001u
#define CCS_NOMOVEY 0x0002u
// Equals CCS_TOP | CCS_NOMOVEY, so tell the placements apart by comparing the low two bits
// together.
#define CCS_BOTTOM 0x0003u
#define CCS_NORESIZE 0x0004u
#define CCS_NOPARENTALIGN 0x0008u
#define CCS_ADJUSTABLE 0x0020u
#define CCS_NODIVIDER 0x0040u
#define CCS_VERT 0x0080u

#define TBSTYLE_BUTTON 0x0000
#define TBSTYLE_SEP 0x0001
#define TBSTYLE_CHECK 0x0002
#define TBSTYLE_GROUP 0x0004
// Makes radio-like buttons: pressing one releases the others in its run of adjacent group buttons,
// which a separator ends.
#define TBSTYLE_CHECKGROUP (TBSTYLE_GROUP | TBSTYLE_CHECK)
#define TBSTYLE_DROPDOWN 0x0008
#define TBSTYLE_AUTOSIZE 0x0010
#define TBSTYLE_NOPREFIX 0x0020
// From here on the values exceed a byte. They are styles of the toolbar window and don't fit in
// TBBUTTON's fsStyle, which takes the smaller ones above.
#define TBSTYLE_TOOLTIPS 0x0100
#define TBSTYLE_WRAPABLE 0x0200
#define TBSTYLE_ALTDRAG 0x0400
#define TBSTYLE_FLAT 0x0800
#define TBSTYLE_LIST 0x1000
#define TBSTYLE_CUSTOMERASE 0x2000
#define TBSTYLE_TRANSPARENT 0x8000

#define TBSTATE_CHECKED 0x01
#define TBSTATE_PRESSED 0x02
// Must be set for a usable button; a state of 0 gives a disabled one.
#define TBSTATE_ENABLED 0x04
#define TBSTATE_HIDDEN 0x08
#define TBSTATE_INDETERMINATE 0x10
#define TBSTATE_WRAP 0x20
#define TBSTATE_ELLIPSES 0x40
#define TBSTATE_MARKED 0x80

struct TBBUTTON {
  int iBitmap;
  int idCommand;
  BYTE fsState;
  BYTE fsStyle;
#if UINTPTR_MAX > 0xFFFFFFFFu
  // Fills the gap before dwData: 4 + 4 + 1 + 1 + 6 = 16, a multiple of the 8-byte pointer size.
  // The 32-bit branch needs only 2 bytes to reach 12.
  BYTE bReserved[6];
#else
  BYTE bReserved[2];
#endif
  DWORD_PTR dwData;
  // Either an index into the toolbar's own strings or a pointer to text, hence an integer as wide
  // as a pointer.
  std::intptr_t iString;
};
using LPTBBUTTON = TBBUTTON*;
using LPCTBBUTTON = const TBBUTTON*;

// hInst null: nID is an HBITMAP; otherwise a bitmap resource of that module.
// Light grey (RGB(192, 192, 192)) pixels of the strip are transparent.
struct TBADDBITMAP {
  HINSTANCE hInst;
  UINT_PTR nID;
};
using LPTBADDBITMAP = TBADDBITMAP*;

// Numbers from WM_USER up are private to a window class, so the same value means something else to
// another control. Send these to toolbars only.
#define TB_ENABLEBUTTON (WM_USER + 1)
#define TB_CHECKBUTTON (WM_USER + 2)
#define TB_PRESSBUTTON (WM_USER + 3)
#define TB_HIDEBUTTON (WM_USER + 4)
#define TB_INDETERMINATE (WM_USER + 5)
#define TB_ISBUTTONENABLED (WM_USER + 9)
#define TB_ISBUTTONCHECKED (WM_USER + 10)
#define TB_ISBUTTONPRESSED (WM_USER + 11)
#define TB_ISBUTTONHIDDEN (WM_USER + 12)
#define TB_ISBUTTONINDETERMINATE (WM_USER + 13)
#define TB_SETSTATE (WM_USER + 17)
#define TB_GETSTATE (WM_USER + 18)
#define TB_ADDBITMAP (WM_USER + 19)
#define TB_ADDBUTTONSA (WM_USER + 20)
#define TB_INSERTBUTTONA (WM_USER + 21)
#define TB_DELETEBUTTON (WM_USER + 22)
#define TB_GETBUTTON (WM_USER + 23)
#define TB_BUTTONCOUNT (WM_USER + 24)
#define TB_COMMANDTOINDEX (WM_USER + 25)
#define TB_GETITEMRECT (WM_USER + 29)
// Send it with sizeof(TBBUTTON) before adding any buttons; Win32 uses the size to tell which
// layout the caller was built with.
#define TB_BUTTONSTRUCTSIZE (WM_USER + 30)
#define TB_SETBUTTONSIZE (WM_USER + 31)
#define TB_SETBITMAPSIZE (WM_USER + 32)
#define TB_AUTOSIZE (WM_USER + 33)
#define TB_SETPARENT (WM_USER + 37)
#define TB_SETCMDID (WM_USER + 42)
#define TB_SETIMAGELIST (WM_USER + 48)
#define TB_GETIMAGELIST (WM_USER + 49)
#define TB_GETRECT (WM_USER + 51)
#define TB_GETBUTTONSIZE (WM_USER + 58)
#define TB_INSERTBUTTONW (WM_USER + 67)
#define TB_ADDBUTTONSW (WM_USER + 68)
#define TB_HITTEST (WM_USER + 69)
#define TB_ADDBUTTONS TB_ADDBUTTONSW
#define TB_INSERTBUTTON TB_INSERTBUTTONW

#define TBN_DROPDOWN (TBN_FIRST - 10)

// --- The documented helper calls over the messages ---

inline LRESULT cc_send_(HWND h, UINT m, WPARAM w, LPARAM l) { return SendMessageW(h, m, w, l); }

inline int ListView_GetItemCount(HWND h) { return static_cast<int>(cc_send_(h, LVM_GETITEMCOUNT, 0, 0)); }
// The position comes from item->iItem, which is why wParam is 0. Use the returned index from then
// on, as a sorted list may place the item elsewhere; -1 means failure.
inline int ListView_InsertItem(HWND h, const LVITEMW* item) {
  return static_cast<int>(cc_send_(h, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(item)));
}
inline BOOL ListView_SetItem(HWND h, const LVITEMW* item) {
  return static_cast<BOOL>(cc_send_(h, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(item)));
}
inline BOOL ListView_GetItem(HWND h, LVITEMW* item) {
  return static_cast<BOOL>(cc_send_(h, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(item)));
}
// Later items move down by one, so a loop that deletes several should run from the last index to
// the first.
inline BOOL ListView_DeleteItem(HWND h, int i) { return static_cast<BOOL>(cc_send_(h, LVM_DELETEITEM, static_cast<WPARAM>(i), 0)); }
inline BOOL ListView_DeleteAllItems(HWND h) { return static_cast<BOOL>(cc_send_(h, LVM_DELETEALLITEMS, 0, 0)); }
inline void ListView_SetItemText(HWND h, int i, int sub, LPCWSTR text) {
  // Only the subitem and the text matter to this message, so the mask stays zero; the item index
  // travels in wParam. LVITEMW has one non-const pointer for both reading and writing, hence the
  // cast.
  LVITEMW it{};
  it.iSubItem = sub;
  it.pszText = const_cast<LPWSTR>(text);
  cc_send_(h, LVM_SETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
}
inline int ListView_GetItemText(HWND h, int i, int sub, LPWSTR buffer, int size) {
  LVITEMW it{};
  it.iSubItem = sub;
  it.pszText = buffer;
  // The size counts characters, not bytes, and includes the terminator; longer text is cut to fit.
  it.cchTextMax = size;
  return static_cast<int>(cc_send_(h, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it)));
}
// The search begins after start and doesn't test start itself. Pass -1 to begin with the first
// item, then each result in turn until -1 comes back.
inline int ListView_GetNextItem(HWND h, int start, UINT flags) {
  return static_cast<int>(cc_send_(h, LVM_GETNEXTITEM, static_cast<WPARAM>(start), MAKELPARAM(flags, 0)));
}
// Only bits in mask change. To deselect, pass state 0 with mask LVIS_SELECTED; with mask 0 nothing
// happens. In Win32 an index of -1 applies the change to all items.
inline void ListView_SetItemState(HWND h, int i, UINT state, UINT mask) {
  LVITEMW it{};
  it.state = state;
  it.stateMask = mask;
  cc_send_(h, LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
}
inline UINT ListView_GetItemState(HWND h, int i, UINT mask) {
  return static_cast<UINT>(cc_send_(h, LVM_GETITEMSTATE, static_cast<WPARAM>(i), static_cast<LPARAM>(mask)));
}
inline int ListView_GetSelectedCount(HWND h) { return static_cast<int>(cc_send_(h, LVM_GETSELECTEDCOUNT, 0, 0)); }
// With partial TRUE, an item that is already partly in view is left where it is.
inline BOOL ListView_EnsureVisible(HWND h, int i, BOOL partial) {
  return static_cast<BOOL>(cc_send_(h, LVM_ENSUREVISIBLE, static_cast<WPARAM>(i), partial));
}
inline int ListView_FindItem(HWND h, int start, const LVFINDINFOW* info) {
  return static_cast<int>(cc_send_(h, LVM_FINDITEMW, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(info)));
}
// The arguments swap places in the message: the user value goes in wParam and the function in
// lParam. The function sees the items' lParam values, so items need distinct ones set beforehand.
inline BOOL ListView_SortItems(HWND h, PFNLVCOMPARE compare, LPARAM user) {
  return static_cast<BOOL>(cc_send_(h, LVM_SORTITEMS, static_cast<WPARAM>(user), reinterpret_cast<LPARAM>(compare)));
}
// Here the function gets indexes, so it can look up subitem text, and the items' lParam values
// needn't identify them.
inline BOOL ListView_SortItemsEx(HWND h, PFNLVCOMPARE compare, LPARAM user) {
  return static_cast<BOOL>(cc_send_(h, LVM_SORTITEMSEX, static_cast<WPARAM>(user), reinterpret_cast<LPARAM>(compare)));
}
// Returns the list used before, or null if there was none; which is an LVSIL_* value.
inline HIMAGELIST ListView_SetImageList(HWND h, HIMAGELIST list, int which) {
  return reinterpret_cast<HIMAGELIST>(
      cc_send_(h, LVM_SETIMAGELIST, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(list)));
}
inline HIMAGELIST ListView_GetImageList(HWND h, int which) {
  return reinterpret_cast<HIMAGELIST>(cc_send_(h, LVM_GETIMAGELIST, static_cast<WPARAM>(which), 0));
}
inline int ListView_InsertColumn(HWND h, int i, const LVCOLUMNW* column) {
  return static_cast<int>(cc_send_(h, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(column)));
}
inline BOOL ListView_SetColumn(HWND h, int i, const LVCOLUMNW* column) {
  return static_cast<BOOL>(cc_send_(h, LVM_SETCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(column)));
}
// Set column->mask first, and for text also pszText and cchTextMax, since they tell the control
// what to fill.
inline BOOL ListView_GetColumn(HWND h, int i, LVCOLUMNW* column) {
  return static_cast<BOOL>(cc_send_(h, LVM_GETCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(column)));
}
inline BOOL ListView_DeleteColumn(HWND h, int i) { return static_cast<BOOL>(cc_send_(h, LVM_DELETECOLUMN, static_cast<WPARAM>(i), 0)); }
inline int ListView_GetColumnWidth(HWND h, int i) {
  return static_cast<int>(cc_send_(h, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0));
}
inline BOOL ListView_SetColumnWidth(HWND h, int i, int width) {
  // The width travels in the low word, so LVSCW_AUTOSIZE (-1) arrives as 0xFFFF and has to be read
  // back as a signed 16-bit number.
  return static_cast<BOOL>(cc_send_(h, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(i), MAKELPARAM(width, 0)));
}
inline HWND ListView_GetHeader(HWND h) { return reinterpret_cast<HWND>(cc_send_(h, LVM_GETHEADER, 0, 0)); }
// The zero wParam means no mask, so style replaces all extended styles. To add one, combine it
// with the result of ListView_GetExtendedListViewStyle first. Returns the previous styles.
inline DWORD ListView_SetExtendedListViewStyle(HWND h, DWORD style) {
  return static_cast<DWORD>(cc_send_(h, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)));
}
inline DWORD ListView_GetExtendedListViewStyle(HWND h) {
  return static_cast<DWORD>(cc_send_(h, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
}
inline BOOL ListView_GetItemRect(HWND h, int i, RECT* r, int code) {
  // The rectangle is input as well as output: left carries the LVIR_* code in and is overwritten
  // by the answer. A leftover value there would select some other part.
  if (r) r->left = code;
  return static_cast<BOOL>(cc_send_(h, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(r)));
}
inline BOOL ListView_GetSubItemRect(HWND h, int i, int sub, int code, RECT* r) {
  if (r) {
    // Two inputs travel in the rectangle here: the subitem in top and the LVIR_* code in left.
    // Both must be set again before each call, as the answer overwrites them.
    r->top = sub;
    r->left = code;
  }
  return static_cast<BOOL>(cc_send_(h, LVM_GETSUBITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(r)));
}
inline int ListView_HitTest(HWND h, LVHITTESTINFO* info) {
  return static_cast<int>(cc_send_(h, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
}

inline int Header_GetItemCount(HWND h) { return static_cast<int>(cc_send_(h, HDM_GETITEMCOUNT, 0, 0)); }
inline BOOL Header_GetItem(HWND h, int i, HDITEMW* item) {
  return static_cast<BOOL>(cc_send_(h, HDM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item)));
}
inline BOOL Header_SetItem(HWND h, int i, const HDITEMW* item) {
  return static_cast<BOOL>(cc_send_(h, HDM_SETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item)));
}
inline HIMAGELIST Header_SetImageList(HWND h, HIMAGELIST list) {
  return reinterpret_cast<HIMAGELIST>(cc_send_(h, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list)));
}
inline BOOL Header_GetItemRect(HWND h, int i, RECT* r) {
  return static_cast<BOOL>(cc_send_(h, HDM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(r)));
}

// Keep the returned handle, as it is the only direct way to address the item later; null means
// failure.
inline HTREEITEM TreeView_InsertItem(HWND h, const TVINSERTSTRUCTW* in) {
  return reinterpret_cast<HTREEITEM>(cc_send_(h, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(in)));
}
// Also removes everything below the item, so handles to its descendants are dead afterwards.
inline BOOL TreeView_DeleteItem(HWND h, HTREEITEM item) {
  return static_cast<BOOL>(cc_send_(h, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)));
}
inline BOOL TreeView_DeleteAllItems(HWND h) { return TreeView_DeleteItem(h, TVI_ROOT); }
inline BOOL TreeView_Expand(HWND h, HTREEITEM item, UINT action) {
  return static_cast<BOOL>(cc_send_(h, TVM_EXPAND, action, reinterpret_cast<LPARAM>(item)));
}
// The TreeView_Get* helpers below all come through here and differ only in the TVGN_* code. A null
// result means there is no such item, which ends a walk over siblings.
inline HTREEITEM TreeView_GetNextItem(HWND h, HTREEITEM item, UINT code) {
  return reinterpret_cast<HTREEITEM>(cc_send_(h, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}
inline HTREEITEM TreeView_GetRoot(HWND h) { return TreeView_GetNextItem(h, nullptr, TVGN_ROOT); }
inline HTREEITEM TreeView_GetChild(HWND h, HTREEITEM item) { return TreeView_GetNextItem(h, item, TVGN_CHILD); }
inline HTREEITEM TreeView_GetNextSibling(HWND h, HTREEITEM item) { return TreeView_GetNextItem(h, item, TVGN_NEXT); }
inline HTREEITEM TreeView_GetPrevSibling(HWND h, HTREEITEM item) { return TreeView_GetNextItem(h, item, TVGN_PREVIOUS); }
inline HTREEITEM TreeView_GetParent(HWND h, HTREEITEM item) { return TreeView_GetNextItem(h, item, TVGN_PARENT); }
// The item is null because the selection is found without a starting point.
inline HTREEITEM TreeView_GetSelection(HWND h) { return TreeView_GetNextItem(h, nullptr, TVGN_CARET); }
// TVGN_CARET makes this a change of selection rather than of the drop highlight or the first
// visible row. A null item clears the selection.
inline BOOL TreeView_SelectItem(HWND h, HTREEITEM item) {
  return static_cast<BOOL>(cc_send_(h, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)));
}
// item->hItem chooses the item and item->mask the fields to fill, so both must be set before the
// call.
inline BOOL TreeView_GetItem(HWND h, TVITEMW* item) {
  return static_cast<BOOL>(cc_send_(h, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(item)));
}
inline BOOL TreeView_SetItem(HWND h, const TVITEMW* item) {
  return static_cast<BOOL>(cc_send_(h, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(item)));
}
// The item goes in the first bytes of the rectangle, as on the device.
inline BOOL TreeView_GetItemRect(HWND h, HTREEITEM item, RECT* r, BOOL text_only) {
  // Needed because the handle is written through r before the message is sent. A FALSE result can
  // also mean that the item isn't visible, for instance under a collapsed parent.
  if (!r) return FALSE;
  // Guards the copy below: a handle of 8 bytes at 64 bits fits in the 16 bytes of a RECT.
  static_assert(sizeof(HTREEITEM) <= sizeof(RECT));
  // Copies bytes instead of storing through a cast pointer, because a RECT is aligned for its
  // 4-byte members and may not suit an 8-byte handle.
  std::memcpy(r, &item, sizeof(item));
  return static_cast<BOOL>(cc_send_(h, TVM_GETITEMRECT, static_cast<WPARAM>(text_only), reinterpret_cast<LPARAM>(r)));
}
// Unlike a list view, a Win32 tree view doesn't destroy its image lists; the program has to do so
// once the tree no longer uses them.
inline HIMAGELIST TreeView_SetImageList(HWND h, HIMAGELIST list, int which) {
  return reinterpret_cast<HIMAGELIST>(
      cc_send_(h, TVM_SETIMAGELIST, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(list)));
}
// Returns the same handle it leaves in info->hItem. Check info->flags too, since a tap on the
// indent or the button also yields an item.
inline HTREEITEM TreeView_HitTest(HWND h, TVHITTESTINFO* info) {
  return reinterpret_cast<HTREEITEM>(cc_send_(h, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
}
inline UINT TreeView_GetCount(HWND h) { return static_cast<UINT>(cc_send_(h, TVM_GETCOUNT, 0, 0)); }
