#include "bar/bar_menus.h"

#include <algorithm>

#include "bar/slot_display_name.h"
#include "bar/task_list.h"
#include "common/record_text.h"

namespace {

constexpr int kMenuTextChars = 256;

void SetEntryText(HMENU popup, UINT command, const std::u16string& text) {
  ModifyMenuW(popup, command, MF_BYCOMMAND | MF_STRING, command, text.c_str());
}

}  // namespace

std::u16string MenuTextAt(HMENU popup, int position) {
  WCHAR text[kMenuTextChars + 1] = {};
  if (GetMenuStringW(popup, static_cast<UINT>(position), text, kMenuTextChars + 1, MF_BYPOSITION) <= 0) return {};
  return text;
}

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

void FillTaskMenu(HMENU popup, const std::u16string& taskList) {
  const int count = GetMenuItemCount(popup);
  std::u16string remaining = taskList;
  int filled = 0;
  for (int i = 0; i < count; ++i) {
    const UINT command = GetMenuItemID(popup, i);
    if (remaining.empty() || remaining == u",") break;
    const std::u16string title = TakeFirstTitle(remaining);
    if (MenuTextAt(popup, i).starts_with(u"Task")) SetEntryText(popup, command, title);
    filled = i + 1;
  }
  // By position rather than by text: a window titled "Tasks" is a title,
  // not a placeholder.
  while (GetMenuItemCount(popup) > filled) RemoveMenu(popup, static_cast<UINT>(filled), MF_BYPOSITION);
}
