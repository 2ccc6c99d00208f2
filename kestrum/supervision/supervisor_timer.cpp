#include "supervision/supervisor_timer.h"

#include "ce/afx/c_win_thread.h"
#include "ce/kernel.h"
#include "ce/registry.h"
#include "ce/user.h"
#include "common/config_file.h"
#include "resources/resource_ids.h"
#include "shell/date_time_text.h"
#include "shell/launcher_dlg.h"
#include "supervision/bar_update.h"
#include "supervision/battery_monitor.h"
#include "supervision/low_battery_suspend.h"
#include "supervision/power_strip.h"
#include "supervision/report_thread.h"
#include "supervision/session_watch.h"
#include "supervision/timer_ids.h"
#include "supervision/update_check.h"

namespace {

constexpr const WCHAR* kFileExplorerTitle = u"File Explorer";

// With another program in front, a File Explorer is the user's way around
// the kiosk unless the administrator opened it; once the administrator's
// one is gone, the next one is closed again.
void PoliceFileExplorer(BOOL& explorerOpen) {
  HWND explorer = FindWindowW(nullptr, kFileExplorerTitle);
  if (!explorerOpen) {
    if (explorer) {
      SetForegroundWindow(explorer);
      PostMessageW(explorer, WM_CLOSE, 0, 0);
    }
  } else if (!explorer) {
    explorerOpen = FALSE;
  }
}

// Once per run, so that what the device has changed in the registry so far
// survives a power loss. Failures change nothing for the shell.
void FlushRegistryOnce(BOOL& flushed) {
  if (flushed) return;
  flushed = TRUE;
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_USERS}) RegFlushKey(root);
}

}  // namespace

void CLauncherDlg::OnTimer(UINT_PTR id) {
  // A one-shot timer is gone before its tick does anything.
  if (id == TIMER_LAUNCH_LOCK || id == TIMER_HEARTBEAT || id == TIMER_POWER_STRIP || id == TIMER_LOW_BATTERY)
    KillTimer(id);
  switch (id) {
    case TIMER_LAUNCH_LOCK:
      OnLaunchLockTick(*this);
      break;
    case TIMER_HEARTBEAT:
      OnHeartbeatTick(*this);
      break;
    case TIMER_UPDATE_CHECK:
      RunUpdateCheck(*this);
      break;
    case TIMER_POWER_STRIP:
      PlacePowerStrip(*this);
      break;
    case TIMER_LOW_BATTERY:
      RunLowBatterySuspend(*this);
      break;
    case TIMER_NETWORK_REPORT:
      OnNetworkReportTick(*this);
      break;
    default:
      break;
  }
  CWnd::OnTimer(id);
}

void OnLaunchLockTick(CLauncherDlg& launcher) {
  // An empty slot's button stays hidden and disabled, as the grid left it.
  for (std::size_t k = 0; k < kSlotCount; ++k)
    if (!launcher.m_slotPaths[k].empty()) EnableWindow(GetDlgItem(launcher.m_hWnd, IDC_SLOT_BUTTONS[k]), TRUE);
}

void OnHeartbeatTick(CLauncherDlg& launcher) {
  // One moment for the whole tick.
  SYSTEMTIME now{};
  GetLocalTime(&now);

  if (GetForegroundWindow() == launcher.m_selfWnd) {
    RunBatteryMonitorTick(launcher);
    // A new bar goes in only while the launcher is in front; an installed
    // update waits for such a moment as long as its bar is staged.
    if ((launcher.m_updatePending || launcher.m_updateFinishing) && launcher.m_barSwapRetry.Due()) {
      const BarReplacement swap = ReplaceBarFromUpdateFolder(launcher.m_installRoot, launcher.m_barWnd);
      launcher.m_barWnd = swap.barWnd;
      launcher.m_barSwapRetry.NoteOutcome(swap);
    }
  } else {
    PoliceFileExplorer(launcher.m_explorerOpen);
    // The bar is the only way back while a program is in front: one that has
    // ended is started again here.
    launcher.KeepBarInformed(TRUE, launcher.m_sessionActive ? TRUE : FALSE);
  }
  FlushRegistryOnce(launcher.m_registryFlushed);

  launcher.m_dateTimeText = DateTimeText(now);
  // The label shows the text on its second line.
  if (launcher.m_clockLabel) SetWindowTextW(launcher.m_clockLabel, (u"\n" + launcher.m_dateTimeText).c_str());

  if (launcher.m_sessionActive) RunSessionWatch(launcher);
  launcher.SetTimer(TIMER_HEARTBEAT, kHeartbeatMs, nullptr);
}

void OnNetworkReportTick(CLauncherDlg& launcher) {
  if (!launcher.m_sessionActive && !launcher.m_config.noConnect) {
    if (launcher.m_reportRunning) {
      // Armed again (external power back, the configuration sheet closed)
      // while a report still connects: that report stands for this one, and
      // the timer waits for it as it does from a report's start.
      launcher.KillTimer(TIMER_NETWORK_REPORT);
    } else {
      launcher.m_reportRunning = TRUE;
      // A failed start is tried again at the next tick.
      if (!AfxBeginThread(ReportThread, &launcher, THREAD_PRIORITY_NORMAL, 0, 0, nullptr))
        launcher.m_reportRunning = FALSE;
    }
  }
  StampLastKnownTime(launcher.m_installRoot, launcher.m_resetBlock);
}

BOOL StampLastKnownTime(std::u16string_view installRoot, ResetBlock& block) {
  if (!ReadResetBlock(installRoot, block)) return FALSE;
  GetSystemTime(&block.lastTime);
  return WriteResetBlock(installRoot, block);
}
