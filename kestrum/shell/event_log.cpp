/*
 * Appends events to the log file under a named mutex. LogEvent takes and releases the lock, and
 * AppendLine does the file work in between and must not be called without it.
 */
#include "shell/event_log.h"

#include "ce/crt.h"
#include "ce/kernel.h"
#include "ce/storage.h"
#include "common/install_paths.h"
#include "shell/event_line.h"

CEventLog::CEventLog(std::u16string_view installRoot, std::u16string deviceId)
    : m_path(std::u16string(installRoot) + std::u16string(kEventLogPath)), m_deviceId(std::move(deviceId)) {
  // FALSE leaves the mutex unowned; if the name exists already, this opens that same mutex.
  m_lock = CreateMutexW(nullptr, FALSE, kLockName);
}

CEventLog::~CEventLog() {
  if (m_lock) CloseHandle(m_lock);
}

void CEventLog::LogEvent(int code, std::u16string_view detail, std::u16string_view currentItemName) {
  if (!m_lock) return;
  const DWORD waited = WaitForSingleObject(m_lock, INFINITE);
  // An abandoned lock is ours now: its holder ended mid-call.
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) return;
  AppendLine(code, detail, currentItemName);
  // AppendLine may return early, so the release stands here, after every way out of it.
  ReleaseMutex(m_lock);
}

void CEventLog::AppendLine(int code, std::u16string_view detail, std::u16string_view currentItemName) {
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(m_path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    // "w+t" would empty an existing log, so it is used only when the search found none.
    FILE* created = _wfopen(m_path.c_str(), u"w+t");
    if (!created) return;
    std::fclose(created);
  } else {
    FindClose(search);
  }

  SYSTEMTIME now{};
  // Read under the lock, so waiting callers are stamped in the order they write.
  GetLocalTime(&now);
  const std::u16string line = FormatEventLine(m_deviceId, code, now, detail, currentItemName);

  FILE* log = _wfopen(m_path.c_str(), u"a+t");
  if (!log) return;
  fputws(line.c_str(), log);
  std::fclose(log);
}
