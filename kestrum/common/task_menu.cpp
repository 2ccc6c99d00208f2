/*
 * Fills a popup menu from a comma-separated list of window titles and brings a window forward by
 * its title. FillTaskMenu takes titles off the front of a copy of the list, one per entry, then
 * removes the entries left over.
 */
#include "common/task_menu.h"

#include "ce/user.h"

namespace {

constexpr int kMenuTextChars = 256;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }

std::u16string MenuText(HMENU popup, UINT item, UINT flags) {
  WCHAR text[kMenuTextChars + 1] = {};
  if (GetMenuStringW(popup, item, text, kMenuTextChars + 1, flags) <= 0) return {};
  return text;
}

}  // namespace

std::u16string TrimBlanks(std::u16string_view text) {
  std::size_t from = 0, to = text.size();
  while (from < to && IsBlank(text[from])) ++from;
  while (to > from && IsBlank(text[to - 1])) --to;
  return std::u16string(text.substr(from, to - from));
}

std::u16string TakeFirstTitle(std::u16string& remaining) {
  const std::size_t comma = remaining.find(u',');
  if (comma == std::u16string::npos) {
    // A moved-from string has no specified content, so it is cleared explicitly.
    std::u16string title = std::move(remaining);
    remaining.clear();
    return title;
  }
  std::u16string title = remaining.substr(0, comma);
  // TrimBlanks returns its own string, so the view into `remaining` is finished with before the
  // assignment.
  remaining = TrimBlanks(std::u16string_view(remaining).substr(comma + 1));
  return title;
}

void FillTaskMenu(HMENU popup, const std::u16string& taskList) {
  const int count = GetMenuItemCount(popup);
  std::u16string remaining = taskList;
  int filled = 0;
  for (int i = 0; i < count; ++i) {
    const UINT command = GetMenuItemID(popup, i);
    // The comma after the last title leaves nothing behind it: "Inbox," gives one title, then the
    // loop stops here.
    if (remaining.empty() || remaining == u",") break;
    const std::u16string title = TakeFirstTitle(remaining);
    // An entry that is not a placeholder keeps its text but still uses up a title, so positions
    // and titles stay in step.
    if (MenuTextAt(popup, i).starts_with(u"Task"))
      ModifyMenuW(popup, command, MF_BYCOMMAND | MF_STRING, command, title.c_str());
    // With two titles this ends at 2, and position 2 is removed until two entries remain, since
    // each removal moves the next entry up.
    filled = i + 1;
  }
  while (GetMenuItemCount(popup) > filled) RemoveMenu(popup, static_cast<UINT>(filled), MF_BYPOSITION);
}

std::u16string MenuTextAt(HMENU popup, int position) {
  return MenuText(popup, static_cast<UINT>(position), MF_BYPOSITION);
}

std::u16string MenuTextOf(HMENU popup, UINT command) { return MenuText(popup, command, MF_BYCOMMAND); }

void ActivateWindowTitled(const std::u16string& title) {
  // The null class name admits windows of any class.
  HWND window = title.empty() ? nullptr : FindWindowW(nullptr, title.c_str());
  if (!window) return;
  SetForegroundWindow(window);
  SetActiveWindow(window);
}
