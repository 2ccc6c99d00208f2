/*
 * Keeps menus as entries in a map, with made-up numbers as their handles. A pop-up is an entry of
 * its own that its parent's item refers to by handle, so loading, searching and destroying all
 * recurse through get or the map. Each entry notes the process that was current when it was made,
 * and the exit hook removes that process's entries when it ends.
 */
#include "ce/kernel.h"
#include "controls/menu_table.h"

#include "base/text.h"
#include "kernel/kernel.h"

namespace kp::controls {

namespace {
// Pop-ups inside pop-ups deeper than this are not searched (a menu that
// holds itself would otherwise never end).
constexpr int kMaxDepth = 16;
}  // namespace

MenuTable::MenuTable(kernel::Kernel& kernel) : kernel_(kernel) {
  // The hook may outlive the table, so it holds only a weak reference and does nothing once self_
  // is gone.
  std::weak_ptr<MenuTable*> self = self_;
  kernel_.add_exit_hook([self](kernel::Process& p) {
    if (auto s = self.lock()) (*s)->process_ended(p);
  });
}

MenuTable::~MenuTable() { *self_ = nullptr; }

HMENU MenuTable::create(bool popup) {
  const HMENU h = reinterpret_cast<HMENU>(next_);
  // Destroying a menu does not give its number back, so a stale handle does not come to mean a
  // newer menu.
  next_ += 4;
  MenuData& d = menus_[h];
  d.popup = popup;
  if (kernel::Process* p = kernel::current_process()) d.owner_pid = p->id();
  return h;
}

MenuData* MenuTable::get(HMENU h) {
  auto it = menus_.find(h);
  return it == menus_.end() ? nullptr : &it->second;
}

bool MenuTable::destroy(HMENU h) {
  auto it = menus_.find(h);
  if (it == menus_.end()) return false;
  // Handles are copied out and the entry erased before going down, so a menu that holds itself is
  // not found the second time and the recursion ends.
  std::vector<HMENU> popups;
  for (const MenuItemData& i : it->second.items)
    if (i.popup) popups.push_back(i.popup);
  menus_.erase(it);
  for (HMENU p : popups) destroy(p);
  return true;
}

void MenuTable::add_items(HMENU into, const res::MenuItem* items, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const res::MenuItem& src = items[i];
    MenuItemData item;
    item.id = src.id;
    item.flags = src.flags & ~static_cast<UINT>(MF_POPUP);
    if (src.text) item.text = text::view(src.text);
    if (src.flags & MF_POPUP) {
      item.popup = create(true);
      item.flags |= MF_POPUP;
      add_items(item.popup, src.children, src.child_count);
    }
    // Looked up anew for each item, because the recursion above adds entries to the map.
    if (MenuData* d = get(into)) d->items.push_back(std::move(item));
  }
}

HMENU MenuTable::load(const res::Menu& menu) {
  const HMENU h = create(false);
  add_items(h, menu.items.data(), menu.items.size());
  return h;
}

// Searches depth first and returns the menu that directly holds the item, which may be a nested
// pop-up rather than h.
std::optional<MenuTable::Place> MenuTable::find_command(HMENU h, UINT id, int depth) {
  MenuData* d = get(h);
  if (!d || depth > kMaxDepth) return std::nullopt;
  for (std::size_t i = 0; i < d->items.size(); ++i) {
    const MenuItemData& item = d->items[i];
    if (item.popup) {
      if (auto inside = find_command(item.popup, id, depth + 1)) return inside;
      // A pop-up is found by its own number only when nothing inside has it.
    } else if (!item.separator() && item.id == id) {
      return Place{h, i};
    }
  }
  for (std::size_t i = 0; i < d->items.size(); ++i)
    if (d->items[i].popup && reinterpret_cast<UINT_PTR>(d->items[i].popup) == id) return Place{h, i};
  return std::nullopt;
}

std::optional<MenuTable::Place> MenuTable::find(HMENU h, UINT item, UINT flags) {
  MenuData* d = get(h);
  if (!d) return std::nullopt;
  if (flags & MF_BYPOSITION) {
    // Positions count from 0, so 3 in a menu of three items finds nothing.
    if (item >= d->items.size()) return std::nullopt;
    return Place{h, item};
  }
  return find_command(h, item, 0);
}

MenuItemData* MenuTable::item(const Place& p) {
  MenuData* d = get(p.menu);
  if (!d || p.index >= d->items.size()) return nullptr;
  return &d->items[p.index];
}

MenuItemData MenuTable::describe(UINT flags, UINT_PTR id_or_popup, LPCWSTR text) {
  MenuItemData item;
  item.flags = flags & (MF_SEPARATOR | MF_POPUP | MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK | MF_MENUBREAK);
  if (flags & MF_POPUP) {
    // With MF_POPUP the same argument carries a menu handle instead of a command number.
    item.popup = reinterpret_cast<HMENU>(id_or_popup);
  } else {
    item.id = static_cast<UINT>(id_or_popup);
  }
  // For bitmap and owner-drawn items the text argument is not a string and must not be read as
  // one.
  if (!(flags & MF_SEPARATOR) && !(flags & (MF_BITMAP | MF_OWNERDRAW)) && text) item.text = text::view(text);
  return item;
}

void MenuTable::process_ended(kernel::Process& p) {
  // Collected first, since erasing inside the loop would invalidate its iterator. Pop-ups have
  // entries of their own, so no recursion is needed.
  std::vector<HMENU> mine;
  for (const auto& [h, d] : menus_)
    if (d.owner_pid == p.id()) mine.push_back(h);
  for (HMENU h : mine) menus_.erase(h);
}

}  // namespace kp::controls
