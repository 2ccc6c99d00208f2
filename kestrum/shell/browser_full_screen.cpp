/*
 * Stores the browser's full-screen flag, with any nonzero value written as 1.
 */
#include "shell/browser_full_screen.h"

#include "common/registry_key.h"

void WriteBrowserFullScreen(BOOL fullScreen) {
  CRegistryKey key(HKEY_CURRENT_USER, kBrowserMainKey, TRUE);
  key.WriteDword(u"FullScreen", fullScreen ? 1 : 0);
  key.Close();
}
