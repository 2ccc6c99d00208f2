#include "supervision/session_watch.h"

#include <iterator>
#include <string>

#include "ce/afx/c_file.h"
#include "ce/afx/c_time.h"
#include "ce/sound.h"
#include "ce/storage.h"
#include "ce/user.h"
#include "resources/resource_ids.h"
#include "shell/event_code.h"
#include "shell/launcher_dlg.h"

namespace {

constexpr int kFrameCount = static_cast<int>(std::size(IDI_SYNC_FRAMES));
constexpr int kIconSize = 32;
// Seconds without file activity after which the other side is taken to be gone.
constexpr std::int64_t kInterruptSeconds = 30;

constexpr const WCHAR* kBeginSound = u"Network Begin.wav";
constexpr const WCHAR* kEndSound = u"Network End.wav";
constexpr const WCHAR* kInterruptSound = u"Network Interrupt.wav";

std::u16string ShellFolder(const CLauncherDlg& launcher) { return launcher.m_installRoot + u"\\kvo\\"; }

// The first file matching \kvo\<prefix>*, with its creation time.
bool FindMarker(const CLauncherDlg& launcher, std::u16string_view prefix, WIN32_FIND_DATAW& found) {
  const std::u16string pattern = ShellFolder(launcher) + std::u16string(prefix) + u"*";
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

void RemoveQuietly(const std::u16string& path) {
  try {
    CFile::Remove(path.c_str());
  } catch (const CFileException&) {
    // A marker that stays is found again at the end of the next session.
  }
}

void Play(const CLauncherDlg& launcher, const WCHAR* sound, DWORD flags) {
  if (!launcher.m_config.noSound) PlaySoundW(sound, nullptr, SND_ASYNC | SND_FILENAME | flags);
}

void AnimateClockButton(CLauncherDlg& launcher) {
  // While another program is in front the animation stands still.
  if (GetForegroundWindow() != launcher.m_selfWnd) return;
  launcher.m_clockButton.LoadIcons(IDI_SYNC_FRAMES[launcher.m_syncIconFrame], kIconSize, kIconSize);
  launcher.m_syncIconFrame = (launcher.m_syncIconFrame + 1) % kFrameCount;
}

// The session is over, whichever way: the bar and the clock button say so.
void LeaveSession(CLauncherDlg& launcher) {
  launcher.m_sessionActive = FALSE;
  launcher.m_sessionBegun = FALSE;
  launcher.m_currentItemName.clear();
  launcher.NotifyBar(TRUE, FALSE);
  launcher.m_clockButton.LoadIcons(IDI_CLOCK, kIconSize, kIconSize);
}

void Interrupt(CLauncherDlg& launcher) {
  launcher.m_sessionActive = FALSE;
  launcher.m_sessionBegun = FALSE;
  // Any sound playing, the looping begin sound too, gives way to this one.
  Play(launcher, kInterruptSound, 0);
  launcher.LogEvent(EVENT_NETWORK_INTERRUPT, u"");
  LeaveSession(launcher);
}

bool QuietTooLong(const CLauncherDlg& launcher) {
  return CTime::GetCurrentTime().GetTime() - launcher.m_lastActivityTime >= kInterruptSeconds;
}

// The marker's creation time is the other side's clock in UTC, and the
// device clock is kept in UTC, so the clock is right in any time zone.
void SetClockFrom(const FILETIME& created) {
  SYSTEMTIME utc{};
  if (!FileTimeToSystemTime(&created, &utc)) return;
  utc.wMilliseconds = 0;
  SetSystemTime(&utc);
}

void WaitForBegin(CLauncherDlg& launcher) {
  WIN32_FIND_DATAW begin{};
  if (FindMarker(launcher, u"STAT", begin)) {
    Play(launcher, kBeginSound, SND_LOOP);
    launcher.m_sessionBegun = TRUE;
    SetClockFrom(begin.ftCreationTime);
    // The marker's arrival is activity, counted on the clock just set: a
    // clock moved forward would otherwise end the session at once, and one
    // moved back would keep it waiting far too long.
    launcher.m_lastActivityTime = CTime::GetCurrentTime().GetTime();
    launcher.LogEvent(EVENT_NETWORK_BEGIN, u"");
  } else if (QuietTooLong(launcher)) {
    Interrupt(launcher);
  }
}

void WaitForEnd(CLauncherDlg& launcher) {
  WIN32_FIND_DATAW end{};
  if (FindMarker(launcher, u"ENDT", end)) {
    if (!launcher.m_config.noSound) {
      PlaySoundW(nullptr, nullptr, 0);
      PlaySoundW(kEndSound, nullptr, SND_ASYNC | SND_FILENAME);
    }
    RemoveQuietly(ShellFolder(launcher) + end.cFileName);
    WIN32_FIND_DATAW begin{};
    if (FindMarker(launcher, u"STAT", begin)) RemoveQuietly(ShellFolder(launcher) + begin.cFileName);
    LeaveSession(launcher);
    launcher.LogEvent(EVENT_NETWORK_END, u"");
  } else if (QuietTooLong(launcher)) {
    Interrupt(launcher);
  }
}

}  // namespace

void RunSessionWatch(CLauncherDlg& launcher) {
  AnimateClockButton(launcher);
  launcher.m_currentItemName.clear();
  launcher.NotifyBar(TRUE, launcher.m_sessionActive);
  if (!launcher.m_sessionBegun) {
    WaitForBegin(launcher);
  } else {
    WaitForEnd(launcher);
  }
}
