#include "supervision/battery_monitor.h"

#include <string>

#include "ce/power.h"
#include "ce/sound.h"
#include "resources/resource_ids.h"
#include "shell/event_code.h"
#include "shell/launcher_dlg.h"
#include "shell/slot_launching.h"
#include "supervision/power_texts.h"
#include "supervision/timer_ids.h"

namespace {

constexpr int kIconSize = 32;

// Cradle-bound reporting: without "Wireless" the shell reports only while
// the device is on external power.
bool ReportingFollowsCradle(const ConfigRecord& config) { return !config.wirelessReporting && !config.noConnect; }

void FollowExternalPower(CLauncherDlg& launcher, std::u16string& status) {
  const ConfigRecord& config = launcher.m_config;
  switch (launcher.m_powerStatus.ACLineStatus) {
    case AC_LINE_ONLINE:
      if (!launcher.m_acOnlineShown) {
        launcher.m_batteryButton.LoadIcons(IDI_BATTERY_ON_POWER, kIconSize, kIconSize);
        if (config.logAcPowerOn) launcher.LogEvent(EVENT_AC_POWER_ON, u"");
      }
      launcher.m_acOnlineShown = TRUE;
      if (ReportingFollowsCradle(config) && !launcher.m_networkPolling) {
        launcher.SetTimer(TIMER_NETWORK_REPORT, kNetworkReportMs, nullptr);
        launcher.m_networkPolling = TRUE;
      }
      break;
    case AC_LINE_OFFLINE:
      if (launcher.m_acOnlineShown) {
        launcher.m_batteryButton.LoadIcons(IDI_BATTERY, kIconSize, kIconSize);
        if (config.logAcPowerOff) launcher.LogEvent(EVENT_AC_POWER_OFF, u"");
      }
      launcher.m_acOnlineShown = FALSE;
      if (ReportingFollowsCradle(config)) {
        launcher.KillTimer(TIMER_NETWORK_REPORT);
        launcher.m_networkPolling = FALSE;
      }
      break;
    case AC_LINE_BACKUP_POWER:
    case AC_LINE_UNKNOWN:
      // The icon stays; the next reading on external power counts as new.
      launcher.m_acOnlineShown = FALSE;
      status = *AcLineText(launcher.m_powerStatus.ACLineStatus);
      break;
    default:
      break;
  }
}

void FollowBatteryFlag(CLauncherDlg& launcher, std::u16string& status) {
  const BYTE flag = launcher.m_powerStatus.BatteryFlag;
  if (const auto text = BatteryFlagText(flag)) status = *text;
  if (flag == BATTERY_FLAG_UNKNOWN) launcher.m_batteryFlagUnknown = TRUE;
  // A new charge earns a new announcement when it is full.
  if (flag == BATTERY_FLAG_CHARGING) launcher.m_fullChargeAnnounced = FALSE;
}

std::u16string PercentText(CLauncherDlg& launcher) {
  const BYTE percent = launcher.m_powerStatus.BatteryLifePercent;
  if (percent == BATTERY_PERCENTAGE_UNKNOWN) {
    launcher.m_percentUnknown = TRUE;
    return u"UnkNown";
  }
  std::u16string text;
  for (char c : std::to_string(percent)) text += static_cast<char16_t>(c);
  return text + u"%";
}

// Right after a resume the battery driver reports both values as unknown;
// that pair is how the shell learns that the device slept.
void DetectWakeUp(CLauncherDlg& launcher) {
  if (!launcher.m_batteryFlagUnknown || !launcher.m_percentUnknown) return;
  launcher.m_batteryFlagUnknown = FALSE;
  launcher.m_percentUnknown = FALSE;
  if (launcher.m_config.logWakeUp) launcher.LogEvent(EVENT_WAKEUP, u"");
}

void PlayShellSound(const CLauncherDlg& launcher, const char16_t* file) {
  PlaySoundW((launcher.m_installRoot + file).c_str(), nullptr, SND_ASYNC);
}

void CheckThresholds(CLauncherDlg& launcher) {
  const ConfigRecord& config = launcher.m_config;
  if (++launcher.m_batteryTickCount < config.batteryCheckSeconds) return;
  launcher.m_batteryTickCount = 0;

  const int percent = launcher.m_powerStatus.BatteryLifePercent;
  const bool audible = !config.noSound && percent != BATTERY_PERCENTAGE_UNKNOWN;
  if (percent > config.batteryWarnPercent) {
    if (percent >= 100 && !launcher.m_fullChargeAnnounced) {
      if (audible) PlayShellSound(launcher, u"\\kvo\\bfc.wav");
      launcher.m_fullChargeAnnounced = TRUE;
    }
  } else if (audible) {
    PlayShellSound(launcher, u"\\kvo\\bil.wav");
  }
  if (percent <= config.batteryShutdownPercent) {
    // The programs get the 30 seconds to save their work before the device
    // is switched off.
    CloseSlotPrograms(launcher);
    launcher.SetTimer(TIMER_LOW_BATTERY, kLowBatteryMs, nullptr);
    launcher.LogEvent(EVENT_SUSPEND, u"");
  }
}

}  // namespace

void RunBatteryMonitorTick(CLauncherDlg& launcher) {
  launcher.KillTimer(TIMER_HEARTBEAT);
  GetSystemPowerStatusEx(&launcher.m_powerStatus, TRUE);
  std::u16string status;
  FollowExternalPower(launcher, status);
  FollowBatteryFlag(launcher, status);
  status += u"\r\n" + PercentText(launcher);
  DetectWakeUp(launcher);
  CheckThresholds(launcher);
  // The label's first line stays empty, the state and the charge below it.
  if (launcher.m_batteryLabel) SetWindowTextW(launcher.m_batteryLabel, (u"\n" + status).c_str());
  launcher.SetTimer(TIMER_HEARTBEAT, kHeartbeatMs, nullptr);
}
