/*
 * Carries one session from begin marker to end marker by pushing files and polling the device's
 * log for the answers. run() takes the steps in a fixed order; its waits go through poll_until(),
 * and a step that fails leaves early through finish(), which words the result. One stamp, taken at
 * the start, names both markers and the inbox and sent folders. log_seen_ carries the log position
 * from wait to wait, and moved_ gathers what was transferred for the result's detail.
 */
#include "session.h"

#include <algorithm>
#include <fstream>
#include <thread>

#include "device_events.h"
#include "terminal.h"

namespace syncd {

namespace fs = std::filesystem;

const char* OutcomeText(SessionOutcome o) {
  switch (o) {
    case SessionOutcome::Ended: return "ended";
    case SessionOutcome::Interrupted: return "interrupted";
    case SessionOutcome::DeviceGone: return "device gone";
    case SessionOutcome::NoAnswer: return "no answer";
    case SessionOutcome::ServerStopped: return "server stopped";
  }
  // Reached only by a value outside the enumeration; without a default case, a compiler can warn
  // about an outcome that was not given a text.
  return "?";
}

Session::Session(DeviceLink& device, Report report, SessionSettings settings, Progress progress,
                 const std::atomic<bool>& stopping)
    : device_(device),
      report_(std::move(report)),
      settings_(std::move(settings)),
      progress_(std::move(progress)),
      stopping_(stopping) {}

// The shell lives in \kvo\ below its installation root: the storage card,
// or the device's own store.
bool Session::find_root() {
  for (const char* root : {"\\Storage Card", ""}) {
    // No value means the device did not answer, which ends the search; a plain "no" goes on to the
    // next root.
    const auto found = device_.exists(std::string(root) + "\\kvo\\Kestrum.exe");
    if (!found) return false;
    if (*found) {
      root_ = root;
      return true;
    }
  }
  // Neither place has the shell, yet the device answered, so the session goes on with the card as
  // its root.
  root_ = "\\Storage Card";
  return true;
}

bool Session::new_events(std::vector<int>& codes) {
  const auto log = device_.read(kvo() + "kestrum.log");
  if (!log) return false;
  // A log that does not exist yet counts as empty, unlike a read that got no answer.
  const std::string text = log->value_or("");
  codes = EventCodesAfter(text, log_seen_);
  // Only complete lines count as seen.
  const auto last = text.rfind('\n');
  // With 100 bytes read and the last newline at 79, the mark becomes 80, so the unfinished 20
  // bytes are read again once their line is complete.
  log_seen_ = last == std::string::npos ? log_seen_ : std::max(log_seen_, last + 1);
  return true;
}

// Looks at the device every poll until `step` says the wait is over: a
// step's answer is Done, Gone, or nothing to go on waiting. The device's
// interruption and the server's stop end every wait.
Session::Wait Session::poll_until(const std::function<std::optional<Wait>(const std::vector<int>&)>& step) {
  // Each wait gets the full limit anew. The limit is checked after the step, so the device is
  // looked at at least once.
  const auto give_up = std::chrono::steady_clock::now() + settings_.answer_limit;
  for (;;) {
    if (stopping_) return Wait::Stopped;
    std::vector<int> codes;
    if (!new_events(codes)) return Wait::Gone;
    // Comes before the step, so an interruption wins over an awaited event that was read in the
    // same look.
    if (std::find(codes.begin(), codes.end(), kEventSessionInterrupt) != codes.end()) return Wait::Interrupted;
    if (const auto over = step(codes)) return *over;
    if (std::chrono::steady_clock::now() >= give_up) return Wait::TimedOut;
    std::this_thread::sleep_for(settings_.poll);
  }
}

Session::Wait Session::wait_for_event(int code) {
  return poll_until([code](const std::vector<int>& codes) -> std::optional<Wait> {
    if (std::find(codes.begin(), codes.end(), code) != codes.end()) return Wait::Done;
    return std::nullopt;
  });
}

// Both times are the device's: with `since` 1000 and 3 seconds, the wait is over once its clock
// reads 1003. The host's answer limit still applies if that clock stands still.
Session::Wait Session::wait_device_time(std::int64_t since, std::int64_t seconds) {
  return poll_until([&](const std::vector<int>&) -> std::optional<Wait> {
    const auto now = device_.utc_seconds();
    if (!now) return Wait::Gone;
    if (*now - since >= seconds) return Wait::Done;
    return std::nullopt;
  });
}

// False covers both a refusal and no answer; a caller that must tell them apart has to ask the
// device again.
bool Session::push_file(const fs::path& host, const std::string& device_path) {
  const auto reply = device_.run("push", {fs::absolute(host).string(), device_path});
  return reply && !reply->failed();
}

// An empty file made now: its time is the server's clock, which the device
// takes over when it sees the begin marker.
bool Session::place_marker(const std::string& name) {
  fs::create_directories(settings_.scratch);
  // The device's name in front keeps the markers of two devices apart where they share a scratch
  // folder.
  const fs::path host = settings_.scratch / (device_.name() + "-" + name);
  std::ofstream(host, std::ios::trunc).close();
  const bool placed = push_file(host, kvo() + name);
  // The error code overload keeps a leftover scratch file from ending the session with an
  // exception.
  std::error_code ec;
  fs::remove(host, ec);
  return placed;
}

// The trip and route files the device reported come back to the inbox and
// leave the device.
bool Session::fetch_work_files() {
  for (const std::string* name : {&report_.work, &report_.route}) {
    if (name->empty() || !(HasExtension(*name, ".tra") || HasExtension(*name, ".rou"))) continue;
    const fs::path folder = settings_.inbox / stamp_;
    fs::create_directories(folder);
    const std::string from = kvo() + *name;
    const auto pulled = device_.run("pull", {from, fs::absolute(folder / *name).string()});
    if (!pulled) return false;
    if (pulled->failed()) {
      progress_(*name + ": not on the device any more (" + pulled->error + ")");
      continue;
    }
    // Comes after a successful pull, so a file that could not be copied is not deleted from the
    // device.
    const auto removed = device_.run("rm", {from});
    if (!removed) return false;
    progress_(*name + " -> " + (folder / *name).string());
    moved_.push_back("got " + *name);
  }
  return true;
}

// The outbox's files go to the shell's folder; those in its update\ folder
// to the device's update drop folder, the list last so that the update
// starts with everything in place. What went is kept in sent\<stamp>\.
bool Session::deliver_outbox() {
  struct Delivery {
    fs::path host;
    std::string device_path;
    fs::path sent;
  };
  // Collected in full before the first rename, because changing a folder during its iteration
  // leaves open which entries are seen.
  std::vector<Delivery> deliveries;
  std::error_code ec;
  const fs::path sent = settings_.outbox / "sent" / stamp_;
  // With the error code, a missing outbox folder gives an empty iteration instead of an exception.
  for (const auto& e : fs::directory_iterator(settings_.outbox, ec)) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file() && IsPlainFileName(name))
      deliveries.push_back({e.path(), kvo() + name, sent / name});
  }
  std::vector<Delivery> update;
  for (const auto& e : fs::directory_iterator(settings_.outbox / "update", ec)) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file() && IsPlainFileName(name))
      update.push_back({e.path(), "\\My Documents\\update\\" + name, sent / "update" / name});
  }
  // From a.txt, update.ini, b.txt this makes a.txt, b.txt, update.ini; the others keep their
  // order.
  std::stable_partition(update.begin(), update.end(),
                        [](const Delivery& d) { return d.host.filename() != "update.ini"; });
  deliveries.insert(deliveries.end(), update.begin(), update.end());
  for (const auto& d : deliveries) {
    // Returns true because the device is still there; run() looks at stopping_ afterwards. Files
    // not yet pushed stay in the outbox.
    if (stopping_) return true;
    if (!push_file(d.host, d.device_path)) {
      // Asks only whether the device still answers, not whether the file is there: no answer ends
      // the session, any answer makes this a refusal of one file.
      if (!device_.exists(d.device_path)) return false;
      progress_(d.host.filename().string() + ": the device refused it; it stays in the outbox");
      continue;
    }
    fs::create_directories(d.sent.parent_path());
    fs::rename(d.host, d.sent, ec);
    progress_(d.host.filename().string() + " -> " + d.device_path);
    moved_.push_back("sent " + d.host.filename().string());
  }
  return true;
}

// `step` completes the sentence, as in "the device stopped" + " before the session"; it is unused
// for Done.
SessionResult Session::finish(Wait why, const std::string& step) {
  std::string moved;
  for (const auto& m : moved_) moved += (moved.empty() ? "" : ", ") + m;
  switch (why) {
    case Wait::Done: return {SessionOutcome::Ended, moved};
    case Wait::Interrupted:
      return {SessionOutcome::Interrupted, "the device interrupted the session " + step +
                                               (moved.empty() ? "" : " (" + moved + ")")};
    case Wait::Gone: return {SessionOutcome::DeviceGone, "the device stopped " + step};
    case Wait::TimedOut: return {SessionOutcome::NoAnswer, "the device did not answer " + step};
    case Wait::Stopped: return {SessionOutcome::ServerStopped, "the server stopped " + step};
  }
  return {};
}

SessionResult Session::run() {
  stamp_ = UtcStamp();
  if (!find_root()) return finish(Wait::Gone, "before the session");
  // Moves the mark past what earlier sessions logged. Without this, an old begin event would pass
  // for the answer to the new marker.
  std::vector<int> ignored;
  if (!new_events(ignored)) return finish(Wait::Gone, "before the session");

  const std::string begin = "STAT" + stamp_;
  if (!place_marker(begin)) return finish(Wait::Gone, "before the begin marker");
  progress_("begin marker " + kvo() + begin + " placed");
  Wait w = wait_for_event(kEventSessionBegin);
  if (w != Wait::Done) return finish(w, "before it began");
  progress_("the device began the session");

  // Read after the begin event, since the device has its clock set by the marker; a start time
  // from before that jump would falsify the hold.
  const auto began = device_.utc_seconds();
  if (!began) return finish(Wait::Gone, "in session");
  w = wait_device_time(*began, settings_.hold.count());
  if (w != Wait::Done) return finish(w, "in session");
  if (!fetch_work_files() || !deliver_outbox()) return finish(Wait::Gone, "while the files moved");
  // deliver_outbox() also returns true when it broke off for a stop, so this keeps the end marker
  // from being placed then.
  if (stopping_) return finish(Wait::Stopped, "while the files moved");

  const std::string end = "ENDT" + stamp_;
  if (!place_marker(end)) return finish(Wait::Gone, "before the end marker");
  progress_("end marker " + kvo() + end + " placed");
  w = wait_for_event(kEventSessionEnd);
  if (w != Wait::Done) return finish(w, "before it ended");
  return finish(Wait::Done, "");
}

}  // namespace syncd
