// Menus and TrackPopupMenu in the API.
#include "base/text.h"
#include "ce/kernel.h"
#include "controls/controls_room.h"
#include "kernel/kernel.h"

using kp::controls::MenuData;
using kp::controls::MenuItemData;
using kp::controls::MenuTable;
using kp::controls::room;

namespace {

// As a result this value means that no item or no command number was found; as an insert position
// it asks for the end of the menu.
constexpr UINT kNoItem = 0xFFFFFFFFu;

MenuTable& table() { return room().menus(); }

MenuData* menu_or_error(HMENU h) {
  MenuData* d = table().get(h);
  if (!d) kp::kernel::set_last_error(ERROR_INVALID_HANDLE);
  return d;
}

// The handle is tested before the item is looked up, so a dead menu and a missing item give
// different error codes. The search can end in another menu than h, which is why a caller that
// edits the list of items asks for the place through where.
MenuItemData* item_or_error(HMENU h, UINT item, UINT flags, MenuTable::Place* where = nullptr) {
  if (!menu_or_error(h)) return nullptr;
  auto place = table().find(h, item, flags);
  if (!place) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (where) *where = *place;
  return table().item(*place);
}

}  // namespace

HMENU CreateMenu() { return table().create(false); }
HMENU CreatePopupMenu() { return table().create(true); }

BOOL DestroyMenu(HMENU hMenu) {
  if (!table().destroy(hMenu)) {
    kp::kernel::set_last_error(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL IsMenu(HMENU hMenu) { return table().get(hMenu) ? TRUE : FALSE; }

HMENU LoadMenuW(HINSTANCE hInstance, LPCWSTR lpMenuName) {
  // A name that is not a number leaves id empty and ends in the same error as a number without a
  // menu.
  auto id = kp::controls::ResourceStore::number_of(lpMenuName);
  const kp::res::Menu* m = id ? room().resources().menu(hInstance, *id) : nullptr;
  if (!m) {
    kp::kernel::set_last_error(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return table().load(*m);
}

BOOL AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
  MenuData* d = menu_or_error(hMenu);
  if (!d) return FALSE;
  // With MF_POPUP the item number carries a menu handle. It is tested before the list changes, so
  // a dead handle is never stored and a failed call leaves the menu as it was.
  if ((uFlags & MF_POPUP) && !table().get(reinterpret_cast<HMENU>(uIDNewItem))) {
    kp::kernel::set_last_error(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  d->items.push_back(MenuTable::describe(uFlags, uIDNewItem, lpNewItem));
  return TRUE;
}

BOOL InsertMenuW(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
  MenuData* d = menu_or_error(hMenu);
  if (!d) return FALSE;
  if ((uFlags & MF_POPUP) && !table().get(reinterpret_cast<HMENU>(uIDNewItem))) {
    kp::kernel::set_last_error(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  HMENU into = hMenu;
  std::size_t at = d->items.size();
  // By position, a number past the end appends: in a menu of three items, 1 inserts before the
  // second item, while 3 or 0xFFFFFFFF leaves at on 3. By command, the item found may sit in a
  // pop-up below hMenu, and the new one then goes into that pop-up. An unknown command is an
  // error, not an append.
  if (uFlags & MF_BYPOSITION) {
    if (uPosition != kNoItem && uPosition < d->items.size()) at = uPosition;
  } else if (auto place = table().find(hMenu, uPosition, MF_BYCOMMAND)) {
    into = place->menu;
    at = place->index;
  } else {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The menu is fetched again because d still belongs to hMenu, while the index may count in a
  // pop-up's list.
  MenuData* target = table().get(into);
  target->items.insert(target->items.begin() + static_cast<std::ptrdiff_t>(at),
                       MenuTable::describe(uFlags, uIDNewItem, lpNewItem));
  return TRUE;
}

BOOL ModifyMenuW(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
  MenuItemData* item = item_or_error(hMnu, uPosition, uFlags);
  if (!item) return FALSE;
  // The new item is built and its pop-up tested before the old one is touched, so a failure
  // changes nothing.
  MenuItemData next = MenuTable::describe(uFlags, uIDNewItem, lpNewItem);
  if ((uFlags & MF_POPUP) && !table().get(next.popup)) {
    kp::kernel::set_last_error(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // This is read before the assignment overwrites it. The comparison that follows spares a pop-up
  // that is handed in again for the same item.
  const HMENU old_popup = item->popup;
  *item = std::move(next);
  // The pop-up an item opened goes with it when the item changes into something else.
  if (old_popup && old_popup != item->popup) table().destroy(old_popup);
  return TRUE;
}

namespace {

// Shared by RemoveMenu and DeleteMenu, which differ in the fate of the item's pop-up: without
// destroy its handle stays valid for further use.
BOOL take_out(HMENU hMenu, UINT uPosition, UINT uFlags, bool destroy) {
  MenuTable::Place where;
  if (!item_or_error(hMenu, uPosition, uFlags, &where)) return FALSE;
  // The item is erased from the menu that holds it, which need not be hMenu. Its pop-up handle is
  // copied first, since erasing ends the item.
  MenuData* d = table().get(where.menu);
  const HMENU popup = d->items[where.index].popup;
  d->items.erase(d->items.begin() + static_cast<std::ptrdiff_t>(where.index));
  if (destroy && popup) table().destroy(popup);
  return TRUE;
}

}  // namespace

BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return take_out(hMenu, uPosition, uFlags, false); }
BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return take_out(hMenu, uPosition, uFlags, true); }

// Null also comes back for an item that opens no pop-up; the last error is set just for a bad menu
// handle.
HMENU GetSubMenu(HMENU hMenu, int nPos) {
  MenuData* d = menu_or_error(hMenu);
  if (!d || nPos < 0 || static_cast<std::size_t>(nPos) >= d->items.size()) return nullptr;
  return d->items[static_cast<std::size_t>(nPos)].popup;
}

int GetMenuItemCount(HMENU hMenu) {
  MenuData* d = menu_or_error(hMenu);
  return d ? static_cast<int>(d->items.size()) : -1;
}

// An item with a pop-up has no command of its own to tell, so it answers like a position out of
// range.
UINT GetMenuItemID(HMENU hMenu, int nPos) {
  MenuData* d = menu_or_error(hMenu);
  if (!d || nPos < 0 || static_cast<std::size_t>(nPos) >= d->items.size()) return kNoItem;
  const MenuItemData& item = d->items[static_cast<std::size_t>(nPos)];
  return item.popup ? kNoItem : item.id;
}

int GetMenuStringW(HMENU hMenu, UINT uIDItem, LPWSTR lpString, int cchMax, UINT flags) {
  MenuItemData* item = item_or_error(hMenu, uIDItem, flags);
  if (!item) {
    if (lpString && cchMax > 0) lpString[0] = 0;
    return 0;
  }
  // Without a usable buffer the call measures: the text "Open" gives 4 and nothing is written.
  if (!lpString || cchMax <= 0) return static_cast<int>(item->text.size());
  return static_cast<int>(kp::text::copy_to(lpString, static_cast<std::size_t>(cchMax), item->text));
}

// uEnable serves twice: its position flag steers the search, and its state bits replace the old
// ones. An item with MF_CHECKED and MF_GRAYED (9) enabled with 0 keeps 8, and the call returns the
// former 1.
UINT EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
  MenuItemData* item = item_or_error(hMenu, uIDEnableItem, uEnable);
  if (!item) return kNoItem;
  const UINT before = item->flags & (MF_GRAYED | MF_DISABLED);
  item->flags = (item->flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
  return before;
}

DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
  MenuItemData* item = item_or_error(hMenu, uIDCheckItem, uCheck);
  if (!item) return kNoItem;
  const DWORD before = item->flags & MF_CHECKED;
  item->flags = (item->flags & ~static_cast<UINT>(MF_CHECKED)) | (uCheck & MF_CHECKED);
  return before;
}

// The count is held at 255 so that it fits its eight bits. A pop-up of three items adds 0x300 to
// the state bits, and one of 300 items adds 0xFF00.
UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
  MenuItemData* item = item_or_error(hMenu, uId, uFlags);
  if (!item) return kNoItem;
  UINT state = item->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP);
  // A pop-up tells its number of items in the high byte.
  if (item->popup)
    if (MenuData* sub = table().get(item->popup)) state |= static_cast<UINT>(std::min<std::size_t>(sub->items.size(), 0xFF)) << 8;
  return state;
}

BOOL TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hWnd, LPTPMPARAMS lptpm) {
  if (!table().get(hMenu)) {
    kp::kernel::set_last_error(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (hWnd && !IsWindow(hWnd)) {
    kp::kernel::set_last_error(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // A chosen value of 0 can't tell a menu that never opened from one closed without a choice, so
  // shown reports that separately.
  bool shown = false;
  const UINT chosen =
      room().tracker().track(hMenu, uFlags, POINT{x, y}, hWnd, lptpm ? &lptpm->rcExclude : nullptr, shown);
  if (!shown) {
    kp::kernel::set_last_error(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Here the command number is the result itself and no WM_COMMAND goes out; 0 means nothing was
  // chosen.
  if (uFlags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  // The command is posted, not sent, so the window handles it from its message loop and not inside
  // this call.
  if (chosen && hWnd) PostMessageW(hWnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return TRUE;
}

BOOL EndMenu() {
  if (!room().tracker().active()) return FALSE;
  room().tracker().cancel();
  return TRUE;
}
