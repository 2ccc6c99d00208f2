/*
 * Finds both windows by class name alone, whatever their titles; one that is missing is skipped.
 */
#include "shell/standard_shell.h"

HWND HideStandardShell() {
  HWND taskBar = FindWindowW(u"HHTaskBar", nullptr);
  if (taskBar) {
    ShowWindow(taskBar, SW_HIDE);
    EnableWindow(taskBar, FALSE);
  }
  if (HWND desktop = FindWindowW(u"DesktopExplorerWindow", nullptr)) ShowWindow(desktop, SW_HIDE);
  return taskBar;
}
