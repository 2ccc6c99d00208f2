#include "admin/kill_command.h"

#include "admin/password_gate.h"
#include "ce/afx/c_string.h"
#include "ce/kernel.h"
#include "resources/resource_ids.h"
#include "shell/event_code.h"
#include "shell/launcher_dlg.h"

namespace {

// The program last started from slot k (1 to 12): ended, or the user told
// that it could not be. The handle is kept for the next try.
void EndSlotProgram(CLauncherDlg& launcher, int k) {
  const auto slot = static_cast<std::size_t>(k - 1);
  const std::u16string& caption = launcher.m_slotCaptions[slot];
  if (!TerminateProcess(launcher.m_slotProcesses[slot], 0)) {
    const CString text = kp::afx::LoadText(IDS_KILL_FAILED) + caption;
    launcher.MessageBox(text.c_str(), u"Kestrum", MB_OK);
  }
  // The event line names the program.
  launcher.m_currentItemName = caption;
}

}  // namespace

// The first press arms, the slot tapped next is chosen, the second press ends
// its program.
void RunKillCommand(CLauncherDlg& launcher) {
  if (!launcher.m_config.enableKillButton) return;
  launcher.m_killArmed = !launcher.m_killArmed;
  if (launcher.m_killArmed) return;
  if (launcher.m_config.lockKillProcess && !RunPasswordGate(launcher, GateMode::PasswordOrResponse)) return;
  const int k = launcher.m_chosenSlot;
  if (k >= 1 && k <= static_cast<int>(kSlotCount))
    EndSlotProgram(launcher, k);
  else
    launcher.m_currentItemName.clear();
  launcher.LogEvent(EVENT_KILL_APPLICATION, u"");
}
