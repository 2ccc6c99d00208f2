// The framework's list control, over a "SysListView32" window: made with
// Create or bound to a dialog's control with DDX_Control.
#pragma once

#include <string>

#include "ce/commctrl.h"
#include "ce/afx/c_header_ctrl.h"
#include "ce/afx/c_image_list.h"
#include "ce/afx/c_wnd.h"

// Turns member calls into list-view messages to m_hWnd, so the columns, items and styles live in
// the window and not in this object. Calls with loose arguments first fill a zeroed structure,
// whose mask, where the message uses one, says which fields count. The object itself keeps only a
// header wrapper and one image-list view per kind; both are refreshed on request, and pointers to
// them last no longer than the object.
class CListCtrl : public CWnd {
 public:
  CListCtrl() = default;
  // Members are destroyed after this body runs, and ~CImageList destroys whatever list it still
  // holds, so the views must be emptied first.
  ~CListCtrl() {
    // The lists handed out by GetImageList belong to the control.
    for (CImageList& l : image_lists_) l.Detach();
  }
  CListCtrl(const CListCtrl&) = delete;
  CListCtrl& operator=(const CListCtrl&) = delete;

  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CreateEx(0, WC_LISTVIEWW, u"", dwStyle | WS_CHILD, rect, pParentWnd, nID);
  }
  BOOL Create(DWORD dwStyle, const RECT& rect, HWND hParent, UINT nID) {
    return Create(dwStyle, rect, CWnd::FromHandle(hParent), nID);
  }

  // --- Columns ---
  int InsertColumn(int nCol, const LVCOLUMNW* pColumn) { return ListView_InsertColumn(m_hWnd, nCol, pColumn); }
  int InsertColumn(int nCol, LPCWSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1) {
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_FMT;
    c.pszText = const_cast<LPWSTR>(lpszColumnHeading);
    c.fmt = nFormat;
    // -1 means not given: the field stays out of the mask. InsertColumn(1, u"Size", LVCFMT_RIGHT,
    // 60) sends text, format and width 60, but no sub-item.
    if (nWidth != -1) {
      c.mask |= LVCF_WIDTH;
      c.cx = nWidth;
    }
    if (nSubItem != -1) {
      c.mask |= LVCF_SUBITEM;
      c.iSubItem = nSubItem;
    }
    return ListView_InsertColumn(m_hWnd, nCol, &c);
  }
  BOOL DeleteColumn(int nCol) { return ListView_DeleteColumn(m_hWnd, nCol); }
  BOOL GetColumn(int nCol, LVCOLUMNW* pColumn) const { return ListView_GetColumn(m_hWnd, nCol, pColumn); }
  BOOL SetColumn(int nCol, const LVCOLUMNW* pColumn) { return ListView_SetColumn(m_hWnd, nCol, pColumn); }
  int GetColumnWidth(int nCol) const { return ListView_GetColumnWidth(m_hWnd, nCol); }
  BOOL SetColumnWidth(int nCol, int cx) { return ListView_SetColumnWidth(m_hWnd, nCol, cx); }
  CHeaderCtrl* GetHeaderCtrl() {
    // Asked for on each call, so the wrapper follows the control's current header; without one the
    // result is null.
    header_.m_hWnd = ListView_GetHeader(m_hWnd);
    return header_.m_hWnd ? &header_ : nullptr;
  }

  // --- Items ---
  int InsertItem(const LVITEMW* pItem) { return ListView_InsertItem(m_hWnd, pItem); }
  int InsertItem(int nItem, LPCWSTR lpszItem) {
    LVITEMW it{};
    it.mask = LVIF_TEXT;
    it.iItem = nItem;
    it.pszText = const_cast<LPWSTR>(lpszItem);
    return ListView_InsertItem(m_hWnd, &it);
  }
  int InsertItem(int nItem, LPCWSTR lpszItem, int nImage) {
    LVITEMW it{};
    it.mask = LVIF_TEXT | LVIF_IMAGE;
    it.iItem = nItem;
    it.pszText = const_cast<LPWSTR>(lpszItem);
    it.iImage = nImage;
    return ListView_InsertItem(m_hWnd, &it);
  }
  BOOL DeleteItem(int nItem) { return ListView_DeleteItem(m_hWnd, nItem); }
  BOOL DeleteAllItems() { return ListView_DeleteAllItems(m_hWnd); }
  int GetItemCount() const { return ListView_GetItemCount(m_hWnd); }
  BOOL GetItem(LVITEMW* pItem) const { return ListView_GetItem(m_hWnd, pItem); }
  BOOL SetItem(const LVITEMW* pItem) { return ListView_SetItem(m_hWnd, pItem); }
  // This message takes the row in WPARAM and needs no mask; sub-item 0 is the item's own label.
  BOOL SetItemText(int nItem, int nSubItem, LPCWSTR lpszText) {
    LVITEMW it{};
    it.iSubItem = nSubItem;
    it.pszText = const_cast<LPWSTR>(lpszText);
    return static_cast<BOOL>(SendMessageW(m_hWnd, LVM_SETITEMTEXTW, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&it)));
  }
  int GetItemText(int nItem, int nSubItem, LPWSTR lpszText, int nLen) const {
    return ListView_GetItemText(m_hWnd, nItem, nSubItem, lpszText, nLen);
  }
  std::u16string GetItemText(int nItem, int nSubItem) const {
    // The buffer's size includes the terminator, so a text of MAX_PATH or more units comes back
    // cut. A count of zero or less gives an empty string.
    WCHAR buffer[MAX_PATH] = {};
    const int n = ListView_GetItemText(m_hWnd, nItem, nSubItem, buffer, MAX_PATH);
    return std::u16string(buffer, static_cast<std::size_t>(n > 0 ? n : 0));
  }
  BOOL SetItemData(int nItem, DWORD_PTR dwData) {
    LVITEMW it{};
    it.mask = LVIF_PARAM;
    it.iItem = nItem;
    it.lParam = static_cast<LPARAM>(dwData);
    return ListView_SetItem(m_hWnd, &it);
  }
  // 0 is returned both for a failed lookup and for an item whose stored value is 0.
  DWORD_PTR GetItemData(int nItem) const {
    LVITEMW it{};
    it.mask = LVIF_PARAM;
    it.iItem = nItem;
    return ListView_GetItem(m_hWnd, &it) ? static_cast<DWORD_PTR>(it.lParam) : 0;
  }
  // Only bits in nMask change: state LVIS_SELECTED with mask LVIS_SELECTED | LVIS_FOCUSED selects
  // the item and takes its focus away.
  BOOL SetItemState(int nItem, UINT nState, UINT nMask) {
    LVITEMW it{};
    it.state = nState;
    it.stateMask = nMask;
    return static_cast<BOOL>(SendMessageW(m_hWnd, LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&it)));
  }
  UINT GetItemState(int nItem, UINT nMask) const { return ListView_GetItemState(m_hWnd, nItem, nMask); }
  int GetNextItem(int nItem, int nFlags) const { return ListView_GetNextItem(m_hWnd, nItem, static_cast<UINT>(nFlags)); }
  UINT GetSelectedCount() const { return static_cast<UINT>(ListView_GetSelectedCount(m_hWnd)); }
  int FindItem(const LVFINDINFOW* pFindInfo, int nStart = -1) const { return ListView_FindItem(m_hWnd, nStart, pFindInfo); }
  BOOL EnsureVisible(int nItem, BOOL bPartialOK) { return ListView_EnsureVisible(m_hWnd, nItem, bPartialOK); }
  BOOL GetItemRect(int nItem, RECT* lpRect, UINT nCode) const {
    return ListView_GetItemRect(m_hWnd, nItem, lpRect, static_cast<int>(nCode));
  }
  int HitTest(POINT pt, UINT* pFlags = nullptr) const {
    LVHITTESTINFO info{};
    info.pt = pt;
    const int i = ListView_HitTest(m_hWnd, &info);
    // The flags are written on a miss too, when the returned index is -1.
    if (pFlags) *pFlags = info.flags;
    return i;
  }
  // The callback receives the lParam values of two items, not their indexes, so SetItemData must
  // have given them something to compare; dwData is its third argument.
  BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
    return ListView_SortItems(m_hWnd, pfnCompare, static_cast<LPARAM>(dwData));
  }

  // --- Looks ---
  // Returns the list's previous image list of that kind (a view of it,
  // which the control keeps owning), or null.
  CImageList* SetImageList(CImageList* pImageList, int nImageListType) {
    HIMAGELIST old = ListView_SetImageList(m_hWnd, pImageList ? pImageList->GetSafeHandle() : nullptr, nImageListType);
    return view_of(old, nImageListType);
  }
  CImageList* GetImageList(int nImageListType) const {
    return const_cast<CListCtrl*>(this)->view_of(ListView_GetImageList(m_hWnd, nImageListType), nImageListType);
  }
  // No mask is sent, so the new value replaces the whole set; to add a style, combine it with
  // GetExtendedStyle().
  DWORD SetExtendedStyle(DWORD dwNewStyle) { return ListView_SetExtendedListViewStyle(m_hWnd, dwNewStyle); }
  DWORD GetExtendedStyle() const { return ListView_GetExtendedListViewStyle(m_hWnd); }
  BOOL SetBkColor(COLORREF cr) { return static_cast<BOOL>(SendMessageW(m_hWnd, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(cr))); }
  BOOL SetTextColor(COLORREF cr) { return static_cast<BOOL>(SendMessageW(m_hWnd, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(cr))); }
  BOOL SetTextBkColor(COLORREF cr) {
    return static_cast<BOOL>(SendMessageW(m_hWnd, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(cr)));
  }


 private:
  // Each kind has one reused slot. If SetImageList swaps list A for B, the returned view holds A
  // until GetImageList of that kind points the same object at B.
  CImageList* view_of(HIMAGELIST h, int type) {
    if (!h || type < LVSIL_NORMAL || type > LVSIL_STATE) return nullptr;
    CImageList& v = image_lists_[type];
    // Attach refuses a slot that already holds a list, and Detach empties it without destroying
    // the control's list.
    v.Detach();
    v.Attach(h);
    return &v;
  }

  CHeaderCtrl header_;
  CImageList image_lists_[3];
};
