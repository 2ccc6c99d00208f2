#include "supervision/bar_update.h"

#include <algorithm>
#include <string>

#include "ce/kernel.h"
#include "ce/storage.h"
#include "common/install_paths.h"
#include "common/update_folder_check.h"
#include "supervision/update_files.h"

namespace {

constexpr std::u16string_view kStagedBarPath = u"\\kvo\\update\\Taskrail.exe";
// How long the bar has to close before its file is copied over.
constexpr DWORD kBarCloseWaitMs = 500;
// A copy that keeps failing is still tried about once a minute of the
// launcher in front.
constexpr int kMostHeartbeatsLeftOut = 60;

HWND FindBar() { return FindWindowW(nullptr, u"Taskrail"); }

// With an update key, only a bar that came signed with its update is put in.
bool StagedBarAccepted(std::u16string_view installRoot) {
  return CheckUpdateFolder(UpdateFiles(installRoot).staging).Installable();
}

}  // namespace

BarReplacement ReplaceBarFromUpdateFolder(std::u16string_view installRoot, HWND barWnd) {
  const std::u16string staged = std::u16string(installRoot) + std::u16string(kStagedBarPath);
  const DWORD attributes = GetFileAttributesW(staged.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {barWnd, false};
  if (!StagedBarAccepted(installRoot)) return {barWnd, true};
  barWnd = FindBar();
  if (barWnd) {
    SetForegroundWindow(barWnd);
    PostMessageW(barWnd, WM_CLOSE, 0, 0);
  }
  Sleep(kBarCloseWaitMs);
  const std::u16string installed = std::u16string(installRoot) + std::u16string(kBarProgramPath);
  const bool copied = CopyFileW(staged.c_str(), installed.c_str(), FALSE) && DeleteFileW(staged.c_str());
  PROCESS_INFORMATION started{};
  if (CreateProcessW(installed.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &started)) {
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
  }
  return {FindBar(), !copied};
}

bool CBarSwapRetry::Due() {
  if (m_heartbeatsToLeaveOut == 0) return true;
  --m_heartbeatsToLeaveOut;
  return false;
}

void CBarSwapRetry::NoteOutcome(const BarReplacement& outcome) {
  if (!outcome.stillStaged) {
    m_failures = 0;
    return;
  }
  // The first retry at the next heartbeat, then 1, 3, 7... left out.
  m_failures = std::min(m_failures + 1, 30);
  m_heartbeatsToLeaveOut = std::min((1 << (m_failures - 1)) - 1, kMostHeartbeatsLeftOut);
}
