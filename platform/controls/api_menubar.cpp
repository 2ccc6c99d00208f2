// The Pocket PC menu bar in the API.
#include "ce/kernel.h"
#include "controls/controls_room.h"
#include "kernel/kernel.h"

using kp::controls::room;

// Creates the bar first and fills it afterwards. hwndMB is written on success alone, and a bar
// that should have content but got none is destroyed again.
BOOL SHCreateMenuBar(SHMENUBARINFO* pmbi) {
  if (!pmbi || !IsWindow(pmbi->hwndParent)) {
    kp::kernel::set_last_error(pmbi ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  kp::controls::MenuBarRoom& bars = room().menu_bars();
  HWND bar = bars.create(pmbi->hwndParent, pmbi->dwFlags, pmbi->clrBk);
  if (!bar) return FALSE;
  if (!(pmbi->dwFlags & SHCMBF_EMPTYBAR)) {
    bool any = false;
    // With this flag nToolBarId holds a menu handle; otherwise it is the resource number for both
    // the menu and the toolbar, and either one is enough.
    if (pmbi->dwFlags & SHCMBF_HMENU) {
      any = bars.take_menu(bar, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(pmbi->nToolBarId))) != nullptr;
    } else {
      const int id = static_cast<int>(pmbi->nToolBarId);
      if (room().resources().menu(pmbi->hInstRes, id)) any = bars.insert_menu(bar, pmbi->hInstRes, id) != nullptr;
      if (const kp::res::Toolbar* t = room().resources().toolbar(pmbi->hInstRes, id)) {
        // Without a picture count, one picture is taken for each command of the toolbar.
        const int pictures = pmbi->cBmpImages > 0 ? pmbi->cBmpImages : static_cast<int>(t->commands.size());
        const int first =
            bars.add_bitmap(bar, pmbi->hInstRes, pmbi->nBmpId ? pmbi->nBmpId : id, pictures, t->image_cx, t->image_cy);
        // The call stands before the || so that the buttons are added even when the menu has
        // already set any.
        any = bars.add_buttons(bar, t->commands, first) || any;
      }
    }
    if (!any) {
      DestroyWindow(bar);
      kp::kernel::set_last_error(ERROR_RESOURCE_NAME_NOT_FOUND);
      return FALSE;
    }
  }
  pmbi->hwndMB = bar;
  return TRUE;
}

HWND SHFindMenuBar(HWND hwnd) { return room().menu_bars().find(hwnd); }
