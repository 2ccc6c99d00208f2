// CCeCommandBar: a window's Pocket PC menu bar at the bottom of the screen,
// with menu buttons from a menu resource (each opens its pop-up above the
// bar) and toolbar buttons whose commands go to the window. A program can
// clear it and fill it again while it shows.
#pragma once

#include <initializer_list>

#include "ce/afx/c_menu.h"
#include "ce/afx/c_wnd.h"
#include "ce/menubar.h"

class CCeCommandBar : public CWnd {
 public:
  // The bar of `parent`, replacing one the window had.
  BOOL Create(CWnd* parent, DWORD flags = 0);
  // The pop-ups of the menu resource become menu buttons, before the
  // toolbar buttons.
  BOOL InsertMenuBar(UINT menu_id, int button = 0);
  // The bar's menu (its first pop-up is GetMenu()->GetSubMenu(0)); null
  // when it has none.
  CMenu* GetMenu() const;

  // Toolbar buttons are `button` in size and show pictures of `image`
  // size: 23 x 21 and 16 x 15 unless changed (before adding pictures).
  void SetSizes(SIZE button, SIZE image);
  // A toolbar resource: its commands with the pictures of its bitmap.
  BOOL LoadToolBar(UINT toolbar_id);
  // Pictures from a bitmap resource, `count` side by side; the buttons
  // added next use them in order. Returns the first picture's index or -1.
  int AddBitmap(UINT bitmap_id, int count, int cx = 16, int cy = 15);
  // Toolbar buttons for the commands; 0 leaves a gap.
  BOOL AddButtons(const UINT* commands, int count);
  BOOL AddButtons(std::initializer_list<UINT> commands) {
    return AddButtons(commands.begin(), static_cast<int>(commands.size()));
  }
  // Every button and the menu go.
  void ResetCommandBar();

  BOOL CheckButton(UINT id, BOOL check = TRUE);
  BOOL EnableButton(UINT id, BOOL enable = TRUE);
  BOOL HideButton(UINT id, BOOL hide = TRUE);
  BOOL IsButtonChecked(UINT id) const;
  BOOL IsButtonEnabled(UINT id) const;

 private:
  int next_image_ = 0;
};
