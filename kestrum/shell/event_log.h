// The shell's event log: one line appended per event to \kvo\kestrum.log
// below the installation root, never truncated, never read back. The file is
// single-byte text in the device's code page (Windows-1252), written in text
// mode like the system's other text files, so each line ends in CR LF on the
// device; characters the code page lacks are written as "?".
//
// The user-interface thread and the update worker both log. Each call takes a
// device-wide lock around all of its file access, so no call's check, open,
// write and close ever interleave with another's, whichever thread runs. A
// call waits for the lock as long as another holds it: an event is never
// given up for a busy log, and a lock whose holder ended is taken over.
#pragma once

#include <string>
#include <string_view>

#include "ce/types.h"
#include "shell/event_code.h"

class CEventLog {
 public:
  // The lock's name on the device.
  static constexpr const WCHAR* kLockName = u"Kestrum event log";

  CEventLog(std::u16string_view installRoot, std::u16string deviceId);
  ~CEventLog();
  CEventLog(const CEventLog&) = delete;
  CEventLog& operator=(const CEventLog&) = delete;

  // Appends the event's line. `detail` is used by the events that carry one
  // (update, terminate, soft reset), `currentItemName` by those that name a
  // program (run, kill). A log that cannot be opened loses the event silently.
  void LogEvent(int code, std::u16string_view detail, std::u16string_view currentItemName = {});

  const std::u16string& Path() const { return m_path; }
  const std::u16string& DeviceId() const { return m_deviceId; }

 private:
  void AppendLine(int code, std::u16string_view detail, std::u16string_view currentItemName);

  std::u16string m_path;
  std::u16string m_deviceId;
  HANDLE m_lock = nullptr;
};
