/*
 * Builds the comma-separated text of window titles for the task menu and takes it apart again.
 * CollectTaskList has AddWindowTitle trim and filter the title of each window and append it until
 * one does not fit; TakeFirstTitle then removes titles from the front, one a call.
 */
#include "bar/task_list.h"

#include "bar/running_program.h"
#include "ce/kernel.h"
#include "ce/user.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }

struct Collected {
  std::u16string list;
  // Once a title has not fitted, the windows behind it are left out too, so
  // the menu never offers a window while leaving out one in front of it.
  bool full = false;
};

BOOL AddWindowTitle(HWND window, LPARAM param) {
  auto& collected = *reinterpret_cast<Collected*>(param);
  if (ProgramPathOfWindow(window).empty()) return TRUE;
  WCHAR title[MAX_PATH + 1] = {};
  GetWindowTextW(window, title, MAX_PATH);
  const std::u16string trimmed = TrimBlanks(title);
  if (IsTaskTitle(trimmed) && IsWindowVisible(window) && !collected.full)
    collected.full = !AppendTaskTitle(collected.list, trimmed);
  return TRUE;
}

}  // namespace

std::u16string TrimBlanks(std::u16string_view text) {
  std::size_t from = 0, to = text.size();
  while (from < to && IsBlank(text[from])) ++from;
  while (to > from && IsBlank(text[to - 1])) --to;
  return std::u16string(text.substr(from, to - from));
}

bool IsTaskTitle(std::u16string_view title) {
  return !title.empty() && title != u"MS_SIPBUTTON" && title != u"Kestrum" && title != u"Taskrail";
}

bool AppendTaskTitle(std::u16string& list, std::u16string_view title) {
  // The 1 is the comma: with 250 characters in the list a title of 4 still fits, one of 5 does
  // not.
  if (list.size() + title.size() + 1 > kTaskListChars) return false;
  list += title;
  list += u',';
  return true;
}

std::u16string TakeFirstTitle(std::u16string& remaining) {
  const std::size_t comma = remaining.find(u',');
  if (comma == std::u16string::npos) {
    std::u16string title = std::move(remaining);
    // A moved-from string holds an unspecified value, so it is emptied explicitly to end the
    // caller's list.
    remaining.clear();
    return title;
  }
  std::u16string title = remaining.substr(0, comma);
  // TrimBlanks returns a new string, so the view into remaining is done with before remaining is
  // overwritten.
  remaining = TrimBlanks(std::u16string_view(remaining).substr(comma + 1));
  return title;
}

std::u16string CollectTaskList() {
  Collected collected;
  EnumWindows(AddWindowTitle, reinterpret_cast<LPARAM>(&collected));
  return collected.list;
}
