// The device's menus: every HMENU with its items. A menu belongs to the
// program that made it and goes when that program ends.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ce/menus.h"

namespace kp::kernel {
class Kernel;
class Process;
}  // namespace kp::kernel

namespace kp::controls {

struct MenuItemData {
  UINT id = 0;
  std::u16string text;
  UINT flags = 0;  // MF_SEPARATOR, MF_POPUP, MF_GRAYED, MF_DISABLED, MF_CHECKED
  HMENU popup = nullptr;

  bool separator() const { return (flags & MF_SEPARATOR) != 0; }
  bool enabled() const { return !(flags & (MF_GRAYED | MF_DISABLED)) && !separator(); }
};

struct MenuData {
  bool popup = false;
  std::uint32_t owner_pid = 0;
  std::vector<MenuItemData> items;
};

class MenuTable {
 public:
  explicit MenuTable(kernel::Kernel& kernel);
  ~MenuTable();
  MenuTable(const MenuTable&) = delete;
  MenuTable& operator=(const MenuTable&) = delete;

  HMENU create(bool popup);
  MenuData* get(HMENU h);
  bool destroy(HMENU h);  // with its pop-ups
  HMENU load(const res::Menu& menu);

  // An item by position, or by command anywhere in the menu and its pop-ups.
  struct Place {
    HMENU menu = nullptr;
    std::size_t index = 0;
  };
  std::optional<Place> find(HMENU h, UINT item, UINT flags);
  MenuItemData* item(const Place& p);

  // Builds the item an Append/Insert/Modify call describes.
  static MenuItemData describe(UINT flags, UINT_PTR id_or_popup, LPCWSTR text);

 private:
  void add_items(HMENU into, const res::MenuItem* items, std::size_t count);
  std::optional<Place> find_command(HMENU h, UINT id, int depth);
  void process_ended(kernel::Process& p);

  kernel::Kernel& kernel_;
  std::map<HMENU, MenuData> menus_;
  std::uintptr_t next_ = 0x5E000010;
  std::shared_ptr<MenuTable*> self_ = std::make_shared<MenuTable*>(this);
};

}  // namespace kp::controls
