#include "bar/bar_menus.h"

#include <algorithm>

#include "bar/slot_display_name.h"
#include "common/record_text.h"
#include "common/task_menu.h"

namespace {

void SetEntryText(HMENU popup, UINT command, const std::u16string& text) {
  ModifyMenuW(popup, command, MF_BYCOMMAND | MF_STRING, command, text.c_str());
}

}  // namespace

void FillStartMenu(HMENU popup, const ConfigRecord& record) {
  const int n = std::min(GetMenuItemCount(popup) - 1, static_cast<int>(ConfigRecord::kSlotCount));
  // From the last slot back, so that a removal moves no entry still to come.
  for (int j = n - 1; j >= 0; --j) {
    const std::u16string path = TextOf(record.slots[static_cast<std::size_t>(j)].path);
    if (path.empty())
      RemoveMenu(popup, static_cast<UINT>(j), MF_BYPOSITION);
    else
      SetEntryText(popup, GetMenuItemID(popup, j), SlotDisplayName(path));
  }
}
