// CStatic: texts, icons and bitmaps.
#pragma once

#include "ce/afx/c_wnd.h"

// Gives a static control an object that can create it and exchange icon or bitmap handles.
class CStatic : public CWnd {
 public:
  BOOL Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
  HICON SetIcon(HICON icon);
  HICON GetIcon() const;
  HBITMAP SetBitmap(HBITMAP bitmap);
  HBITMAP GetBitmap() const;
};
