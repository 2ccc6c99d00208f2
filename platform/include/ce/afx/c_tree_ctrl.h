// The framework's tree control, over a "SysTreeView32" window: made with
// Create or bound to a dialog's control with DDX_Control.
#pragma once

#include <string>

#include "ce/commctrl.h"
#include "ce/afx/c_image_list.h"
#include "ce/afx/c_wnd.h"

// Turns method calls into tree-view messages for the window in m_hWnd, so the items, their texts
// and the selection live in the control and not in this object. Item calls therefore need a window
// first, from Create or by binding. Calls on an item's fields fill a TVITEMW whose mask names the
// fields that count. The only state added here is a pair of image list wrappers, which
// SetImageList and GetImageList refill through view_of and the destructor empties.
class CTreeCtrl : public CWnd {
 public:
  CTreeCtrl() = default;
  // The wrappers only borrow their handles, so each lets go before the array's own destructors
  // run.
  ~CTreeCtrl() {
    for (CImageList& l : image_lists_) l.Detach();
  }
  CTreeCtrl(const CTreeCtrl&) = delete;
  CTreeCtrl& operator=(const CTreeCtrl&) = delete;

  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CreateEx(0, WC_TREEVIEWW, u"", dwStyle | WS_CHILD, rect, pParentWnd, nID);
  }
  BOOL Create(DWORD dwStyle, const RECT& rect, HWND hParent, UINT nID) {
    return Create(dwStyle, rect, CWnd::FromHandle(hParent), nID);
  }

  // --- Items ---
  HTREEITEM InsertItem(const TVINSERTSTRUCTW* lpInsertStruct) { return TreeView_InsertItem(m_hWnd, lpInsertStruct); }
  // Only the fields named in nMask count; a value passed without its TVIF_ flag has no effect on
  // the new item.
  HTREEITEM InsertItem(UINT nMask, LPCWSTR lpszItem, int nImage, int nSelectedImage, UINT nState, UINT nStateMask,
                       LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter) {
    TVINSERTSTRUCTW in{};
    in.hParent = hParent;
    in.hInsertAfter = hInsertAfter;
    in.item.mask = nMask;
    in.item.pszText = const_cast<LPWSTR>(lpszItem);
    in.item.iImage = nImage;
    in.item.iSelectedImage = nSelectedImage;
    in.item.state = nState;
    in.item.stateMask = nStateMask;
    in.item.lParam = lParam;
    return TreeView_InsertItem(m_hWnd, &in);
  }
  HTREEITEM InsertItem(LPCWSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST) {
    // With TVIF_TEXT alone, the zeros for images, state and data are placeholders and not
    // settings.
    return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
  }
  HTREEITEM InsertItem(LPCWSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                       HTREEITEM hInsertAfter = TVI_LAST) {
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0, hParent,
                      hInsertAfter);
  }
  BOOL DeleteItem(HTREEITEM hItem) { return TreeView_DeleteItem(m_hWnd, hItem); }
  BOOL DeleteAllItems() { return TreeView_DeleteAllItems(m_hWnd); }
  UINT GetCount() const { return TreeView_GetCount(m_hWnd); }
  BOOL GetItem(TVITEMW* pItem) const { return TreeView_GetItem(m_hWnd, pItem); }
  BOOL SetItem(TVITEMW* pItem) { return TreeView_SetItem(m_hWnd, pItem); }
  // The buffer holds 259 characters and the terminator, so a longer text comes back cut. An empty
  // result means either an empty text or a failed call.
  std::u16string GetItemText(HTREEITEM hItem) const {
    WCHAR buffer[MAX_PATH] = {};
    TVITEMW it{};
    it.mask = TVIF_TEXT | TVIF_HANDLE;
    it.hItem = hItem;
    it.pszText = buffer;
    it.cchTextMax = MAX_PATH;
    return TreeView_GetItem(m_hWnd, &it) ? std::u16string(buffer) : std::u16string();
  }
  BOOL SetItemText(HTREEITEM hItem, LPCWSTR lpszItem) {
    TVITEMW it{};
    it.mask = TVIF_TEXT | TVIF_HANDLE;
    it.hItem = hItem;
    it.pszText = const_cast<LPWSTR>(lpszItem);
    return TreeView_SetItem(m_hWnd, &it);
  }
  // 0 is returned on failure too, so it can't be told from a stored 0.
  DWORD_PTR GetItemData(HTREEITEM hItem) const {
    TVITEMW it{};
    it.mask = TVIF_PARAM | TVIF_HANDLE;
    it.hItem = hItem;
    return TreeView_GetItem(m_hWnd, &it) ? static_cast<DWORD_PTR>(it.lParam) : 0;
  }
  BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
    TVITEMW it{};
    it.mask = TVIF_PARAM | TVIF_HANDLE;
    it.hItem = hItem;
    it.lParam = static_cast<LPARAM>(dwData);
    return TreeView_SetItem(m_hWnd, &it);
  }
  BOOL ItemHasChildren(HTREEITEM hItem) const {
    TVITEMW it{};
    it.mask = TVIF_CHILDREN | TVIF_HANDLE;
    it.hItem = hItem;
    // A failed query reads as no children.
    return TreeView_GetItem(m_hWnd, &it) && it.cChildren != 0;
  }
  BOOL GetItemRect(HTREEITEM hItem, RECT* lpRect, BOOL bTextOnly) const {
    return TreeView_GetItemRect(m_hWnd, hItem, lpRect, bTextOnly);
  }

  // --- Walking and state ---
  HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const { return TreeView_GetNextItem(m_hWnd, hItem, nCode); }
  HTREEITEM GetRootItem() const { return TreeView_GetRoot(m_hWnd); }
  HTREEITEM GetChildItem(HTREEITEM hItem) const { return TreeView_GetChild(m_hWnd, hItem); }
  HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const { return TreeView_GetNextSibling(m_hWnd, hItem); }
  HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const { return TreeView_GetPrevSibling(m_hWnd, hItem); }
  HTREEITEM GetParentItem(HTREEITEM hItem) const { return TreeView_GetParent(m_hWnd, hItem); }
  HTREEITEM GetSelectedItem() const { return TreeView_GetSelection(m_hWnd); }
  BOOL SelectItem(HTREEITEM hItem) { return TreeView_SelectItem(m_hWnd, hItem); }
  BOOL Expand(HTREEITEM hItem, UINT nCode) { return TreeView_Expand(m_hWnd, hItem, nCode); }
  BOOL EnsureVisible(HTREEITEM hItem) {
    return static_cast<BOOL>(SendMessageW(m_hWnd, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(hItem)));
  }
  BOOL SortChildren(HTREEITEM hItem) {
    return static_cast<BOOL>(SendMessageW(m_hWnd, TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(hItem)));
  }
  HTREEITEM HitTest(POINT pt, UINT* pFlags = nullptr) const {
    TVHITTESTINFO info{};
    info.pt = pt;
    HTREEITEM h = TreeView_HitTest(m_hWnd, &info);
    // The flags are handed out even when no item was hit, so a caller getting null can still learn
    // where the point lay.
    if (pFlags) *pFlags = info.flags;
    return h;
  }

  // --- Looks ---
  CImageList* SetImageList(CImageList* pImageList, int nImageListType) {
    // The result is the list that was replaced, not the new one. A null pImageList takes the
    // current list away.
    HIMAGELIST old = TreeView_SetImageList(m_hWnd, pImageList ? pImageList->GetSafeHandle() : nullptr, nImageListType);
    return view_of(old, nImageListType);
  }
  CImageList* GetImageList(int nImageListType) const {
    HIMAGELIST h = reinterpret_cast<HIMAGELIST>(SendMessageW(m_hWnd, TVM_GETIMAGELIST, static_cast<WPARAM>(nImageListType), 0));
    // The cast is needed because even this const getter rewrites a wrapper.
    return const_cast<CTreeCtrl*>(this)->view_of(h, nImageListType);
  }


 private:
  // Puts a borrowed handle into the wrapper for its type and returns that wrapper. The pointer
  // stays the same per type while its content changes: after setting list A, setting B returns a
  // wrapper holding A, and a following GetImageList returns the same pointer, now holding B.
  // Callers must use the result before the next call of that type.
  CImageList* view_of(HIMAGELIST h, int type) {
    // Leaving here keeps the wrapper's earlier handle, so an older pointer still shows the
    // previous list.
    if (!h || (type != TVSIL_NORMAL && type != TVSIL_STATE)) return nullptr;
    CImageList& v = image_lists_[type == TVSIL_STATE ? 1 : 0];
    // The earlier handle is released unowned before the wrapper takes the next one.
    v.Detach();
    v.Attach(h);
    return &v;
  }

  // Slot 0 is for TVSIL_NORMAL, slot 1 for TVSIL_STATE.
  CImageList image_lists_[2];
};
