// CToolBar: a toolbar ("ToolbarWindow32") inside a window, along its top
// unless its style says otherwise, filled from a toolbar resource of the
// program; the buttons' commands go to the parent.
#pragma once

#include "ce/afx/c_wnd.h"
#include "ce/commctrl.h"

class CToolBar : public CWnd {
 public:
  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CCS_TOP, UINT id = 0xE800);
  // With the toolbar's own styles (TBSTYLE_FLAT...) as well.
  BOOL CreateWithStyles(CWnd* parent, DWORD toolbar_style, DWORD style = WS_CHILD | WS_VISIBLE | CCS_TOP,
                        UINT id = 0xE800);
  // The resource's commands (0: a separator) with the pictures of the bitmap
  // of the same number, cut at the resource's picture size.
  BOOL LoadToolBar(UINT id);
  void SetSizes(SIZE button, SIZE image);
  BOOL CheckButton(UINT id, BOOL check = TRUE);
  BOOL EnableButton(UINT id, BOOL enable = TRUE);
  BOOL IsButtonChecked(UINT id) const;
  BOOL IsButtonEnabled(UINT id) const;
  int GetButtonCount() const;
};
