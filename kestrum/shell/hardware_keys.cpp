/*
 * Moves the application buttons to one window and back, as hot keys 0xC1 to 0xCF with the Windows
 * modifier.
 */
#include "shell/hardware_keys.h"

#include "ce/kernel.h"

namespace {

using UnregisterFunc = BOOL (*)(UINT, UINT);

}  // namespace

void CaptureHardwareKeys(HWND window) {
  HMODULE coreLibrary = LoadLibraryW(u"coredll.dll");
  UnregisterFunc takeAway = nullptr;
  if (coreLibrary) takeAway = reinterpret_cast<UnregisterFunc>(GetProcAddressW(coreLibrary, u"UnregisterFunc1"));
  for (UINT key = kFirstHardwareKey; key <= kLastHardwareKey; ++key) {
    // This comes before the registration, which fails while another owner holds the key.
    if (takeAway) takeAway(MOD_WIN, key);
    RegisterHotKey(window, static_cast<int>(key), MOD_WIN, key);
  }
  // Freed only after the loop, since takeAway points into the library.
  if (coreLibrary) FreeLibrary(coreLibrary);
}

void ReleaseHardwareKeys(HWND window) {
  for (UINT key = kFirstHardwareKey; key <= kLastHardwareKey; ++key) UnregisterHotKey(window, static_cast<int>(key));
}
