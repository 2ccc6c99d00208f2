#include "bar/front_windows.h"

#include <string>

#include "ce/kernel.h"

namespace {

std::u16string TitleOf(HWND window) {
  WCHAR title[MAX_PATH + 1] = {};
  GetWindowTextW(window, title, MAX_PATH);
  return title;
}

BOOL MatchShellWindow(HWND window, LPARAM param) {
  if (!IsShellWindow(window)) return TRUE;
  *reinterpret_cast<HWND*>(param) = window;
  return FALSE;
}

BOOL MatchProgramWindow(HWND window, LPARAM param) {
  if (IsBarWindow(window) || !IsWindowVisible(window)) return TRUE;
  const std::u16string title = TitleOf(window);
  if (title.empty() || title == u"MS_SIPBUTTON") return TRUE;
  *reinterpret_cast<HWND*>(param) = window;
  return FALSE;
}

}  // namespace

bool IsBarWindow(HWND window) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  return processId == GetCurrentProcessId();
}

bool IsShellWindow(HWND window) { return !IsBarWindow(window) && TitleOf(window) == u"Kestrum"; }

HWND FindShellWindow() {
  // The front-most window of that title, when it is not the bar's, is the one
  // the search below would find first; only a box of the bar's goes on to it.
  const HWND first = FindWindowW(nullptr, u"Kestrum");
  if (!first || !IsBarWindow(first)) return first;
  HWND found = nullptr;
  EnumWindows(MatchShellWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

HWND FindProgramInFront() {
  HWND foreground = GetForegroundWindow();
  if (foreground && IsWindow(foreground) && !IsBarWindow(foreground)) return foreground;
  HWND found = nullptr;
  EnumWindows(MatchProgramWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}
