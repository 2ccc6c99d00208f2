// One synchronisation session on a kiosk that has just reported, run as a
// desktop synchronisation would: the begin marker, the work files back to the
// inbox, the outbox's files onto the device, the end marker, each step
// checked against what the device's shell logs.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device_link.h"
#include "report_line.h"

namespace syncd {

struct SessionSettings {
  std::filesystem::path inbox;   // the device's own inbox folder
  std::filesystem::path outbox;  // the device's own outbox folder
  std::filesystem::path scratch; // where the markers are made before they go
  // How long the device stays in session, in its own time, before the files
  // move; the device gives up after 30 s without file activity.
  std::chrono::seconds hold{3};
  // How often the device is looked at, and how long (host time) the server
  // waits for the device to take up a step before it gives up.
  std::chrono::milliseconds poll{100};
  std::chrono::seconds answer_limit{120};
};

enum class SessionOutcome { Ended, Interrupted, DeviceGone, NoAnswer, ServerStopped };
const char* OutcomeText(SessionOutcome o);

struct SessionResult {
  SessionOutcome outcome = SessionOutcome::Ended;
  std::string detail;  // what moved, or why it stopped
};

class Session {
 public:
  using Progress = std::function<void(const std::string&)>;
  Session(DeviceLink& device, Report report, SessionSettings settings, Progress progress,
          const std::atomic<bool>& stopping);
  SessionResult run();

 private:
  enum class Wait { Done, Interrupted, Gone, TimedOut, Stopped };

  bool find_root();
  std::string kvo() const { return root_ + "\\kvo\\"; }
  bool place_marker(const std::string& name);
  Wait poll_until(const std::function<std::optional<Wait>(const std::vector<int>&)>& step);
  // Waits until the device logs `code` (or the interruption).
  Wait wait_for_event(int code);
  // Waits until `seconds` of the device's time have passed since `since`.
  Wait wait_device_time(std::int64_t since, std::int64_t seconds);
  // New session events of the device's log; false when the device is gone.
  bool new_events(std::vector<int>& codes);
  bool fetch_work_files();
  bool deliver_outbox();
  bool push_file(const std::filesystem::path& host, const std::string& device_path);
  SessionResult finish(Wait why, const std::string& step);

  DeviceLink& device_;
  Report report_;
  SessionSettings settings_;
  Progress progress_;
  const std::atomic<bool>& stopping_;
  std::string root_;
  std::string stamp_;
  std::size_t log_seen_ = 0;
  std::vector<std::string> moved_;
};

}  // namespace syncd
