// The framework's header control, over a "SysHeader32" window.
#pragma once

#include "ce/commctrl.h"
#include "ce/afx/c_image_list.h"
#include "ce/afx/c_wnd.h"

class CHeaderCtrl : public CWnd {
 public:
  int GetItemCount() const { return Header_GetItemCount(m_hWnd); }
  BOOL GetItem(int nPos, HDITEMW* pItem) const { return Header_GetItem(m_hWnd, nPos, pItem); }
  BOOL SetItem(int nPos, HDITEMW* pItem) { return Header_SetItem(m_hWnd, nPos, pItem); }
  BOOL GetItemRect(int nIndex, RECT* rect) const { return Header_GetItemRect(m_hWnd, nIndex, rect); }
  // Returns the list the header had; the header never destroys its lists.
  HIMAGELIST SetImageList(CImageList* pImageList) {
    return Header_SetImageList(m_hWnd, pImageList ? pImageList->GetSafeHandle() : nullptr);
  }
};
