// A device module that starts up the way the shell does with the shared
// foundation: its root from its own path, the record and the reset block
// loaded, the device identified and the start-up logged.
#include "ce/kernel.h"
#include "common/config_file.h"
#include "common/device_identity.h"
#include "common/install_paths.h"
#include "common/installation_settings.h"
#include "shell/event_log.h"

DEVICE_MODULE_MAIN(HINSTANCE, LPCWSTR) {
  WCHAR path[MAX_PATH] = {};
  if (GetModuleFileNameW(nullptr, path, MAX_PATH) == 0) return 1;
  const std::u16string root = InstallRootOf(path);
  ConfigRecord record;
  ResetBlock block;
  const StartUpLoad load = LoadAtStartUp(root, ReadInstallationSettings(), record, block);
  CEventLog events(root, ReadDeviceId());
  events.LogEvent(EVENT_STARTUP, u"");
  return load.firstStart ? 10 : 20;
}
