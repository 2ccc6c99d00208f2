#include "bar/bar_menus.h"

#include "bar/slot_display_name.h"
#include "common/record_text.h"
#include "common/task_menu.h"

namespace {

void SetEntryText(HMENU popup, UINT command, const std::u16string& text) {
  ModifyMenuW(popup, command, MF_BYCOMMAND | MF_STRING, command, text.c_str());
}

}  // namespace

void FillStartMenu(HMENU popup, const ConfigRecord& record) {
  int n = GetMenuItemCount(popup) - 1;
  for (int j = 0; j < n && j < static_cast<int>(ConfigRecord::kSlotCount); ++j) {
    const UINT command = GetMenuItemID(popup, j);
    const std::u16string path = TextOf(record.slots[static_cast<std::size_t>(j)].path);
    if (!path.empty()) SetEntryText(popup, command, SlotDisplayName(path));
  }
  for (int p = 0; p < n;) {
    if (MenuTextAt(popup, p).starts_with(u"App")) {
      RemoveMenu(popup, static_cast<UINT>(p), MF_BYPOSITION);
      n = GetMenuItemCount(popup) - 1;
    } else {
      ++p;
    }
  }
}
