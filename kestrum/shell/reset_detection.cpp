#include "shell/reset_detection.h"

#include <string>

#include "common/config_file.h"
#include "common/registry_key.h"
#include "supervision/start_up_shortcuts.h"

namespace {

void RecordBootCount(std::u16string_view installRoot, ResetBlock& block, DWORD current) {
  if (!ReadResetBlock(installRoot, block)) return;
  block.bootCount = current;
  WriteResetBlock(installRoot, block);
}

}  // namespace

DWORD ReadBootCount() {
  CRegistryKey comm(HKEY_LOCAL_MACHINE, u"Comm", TRUE);
  const DWORD current = comm.ReadDword(u"BootCount", CRegistryKey::kDoNotCreate);
  comm.Close();
  return current;
}

ResetSeen DetectResets(std::u16string_view installRoot, std::u16string_view programPath, ResetBlock& block,
                       CEventLog& events) {
  const DWORD current = ReadBootCount();
  if (block.bootCount == 0) {
    RecordBootCount(installRoot, block, current);
    return ResetSeen::Recorded;
  }
  // A count of 1 is a boot after a hard reset even when the last start saw 1
  // too: the reset may have come before the shell ever saw a later boot.
  if (current == block.bootCount && current != 1) return ResetSeen::None;
  RecordBootCount(installRoot, block, current);
  if (current == 1) {
    events.LogEvent(EVENT_HARD_RESET, u"");
    CreateStartUpShortcuts(programPath);
    return ResetSeen::HardReset;
  }
  const std::string count = std::to_string(current);
  events.LogEvent(EVENT_SOFT_RESET, std::u16string(count.begin(), count.end()));
  return ResetSeen::SoftReset;
}
