/*
 * Listens on a loopback port, reads one report from each connection, and runs a session with the
 * device that sent it. Reports are read, parsed and matched one at a time on the thread in run();
 * each session then gets a thread of its own. Those threads share m_, which guards the list of
 * sessions and the set of device names in session. stop() sets stopping_, which ends the loop and
 * is also handed to the sessions, and reap() joins the threads that are finished, or all of them
 * at the end.
 */
#include "server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace syncd {

namespace {

std::string PeerText(const sockaddr_in& a) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
  return std::string(text) + ":" + std::to_string(ntohs(a.sin_port));
}

// Everything the connection brings until its sender finishes, a byte more
// than a report may hold, or the time is up.
std::string ReadReport(int fd, std::chrono::milliseconds limit, bool& timed_out) {
  std::string bytes;
  // One deadline covers the whole report, so bytes that trickle in do not extend it. The time left
  // is worked out again on each turn, also after a signal interrupts the wait.
  const auto end = std::chrono::steady_clock::now() + limit;
  timed_out = false;
  while (bytes.size() <= kMaxReportBytes) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timed_out = true;
      break;
    }
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      timed_out = ready == 0;
      break;
    }
    char buf[kMaxReportBytes + 1];
    // Asks for up to one byte beyond the limit, 512 in all, so that ParseReport() can see a report
    // is too long instead of getting a cut one.
    const ssize_t n = ::recv(fd, buf, kMaxReportBytes + 1 - bytes.size(), 0);
    // Zero means the sender has finished; an error also ends the reading, and what came before it
    // is kept.
    if (n <= 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  return bytes;
}

}  // namespace

Server::Server(ServerSettings settings, History& history, Terminal& terminal)
    : settings_(std::move(settings)), history_(history), terminal_(terminal) {
  in_addr address{};
  if (inet_pton(AF_INET, settings_.listen_address.c_str(), &address) != 1 || (ntohl(address.s_addr) >> 24) != 127)
    throw std::runtime_error("--listen must be an address on the loopback (127.0.0.1), not " + settings_.listen_address);
  std::set<std::string> names;
  for (const auto& image : settings_.devices) {
    auto link = std::make_unique<DeviceLink>(image);
    // Names must be unique because they key in_session_ and pick the inbox and outbox folders; two
    // devices with one name would share them.
    if (!names.insert(link->name()).second)
      throw std::runtime_error("two devices are named " + link->name() + ": give image folders of different names");
    devices_.push_back(std::move(link));
  }
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  const int on = 1;
  ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr = address;
  at.sin_port = htons(settings_.port);
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(listen_fd_, 16) != 0) {
    // Copied before close(), which may change errno.
    const std::string why = std::strerror(errno);
    ::close(listen_fd_);
    throw std::runtime_error("cannot listen on " + settings_.listen_address + ":" + std::to_string(settings_.port) +
                             ": " + why);
  }
  // With port 0 the system picks the port at bind(), so the real one is read back for the line
  // run() prints.
  socklen_t len = sizeof at;
  ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&at), &len);
  port_ = ntohs(at.sin_port);
  wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

// The order matters: stop() tells running sessions to end, reap() waits for their threads, and
// only then are the descriptors closed. After a finished run() there are no sessions left to join.
Server::~Server() {
  stop();
  reap(true);
  if (listen_fd_ >= 0) ::close(listen_fd_);
  if (wake_fd_ >= 0) ::close(wake_fd_);
}

void Server::stop() {
  // The flag is set before the wake-up, so the loop finds it when poll() returns. The counter is
  // never read back, which keeps the descriptor readable from then on.
  stopping_ = true;
  const std::uint64_t one = 1;
  [[maybe_unused]] auto n = ::write(wake_fd_, &one, sizeof one);
}

void Server::run() {
  terminal_.say("listening on " + settings_.listen_address + ":" + std::to_string(port_) + " for " +
                std::to_string(devices_.size()) + (devices_.size() == 1 ? " device" : " devices"));
  while (!stopping_) {
    pollfd p[2] = {{listen_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    // The timeout of one second lets finished sessions be reaped even when nobody connects.
    if (::poll(p, 2, 1000) < 0 && errno != EINTR) break;
    reap(false);
    if (stopping_) break;
    if (!(p[0].revents & POLLIN)) continue;
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const int fd = ::accept4(listen_fd_, reinterpret_cast<sockaddr*>(&from), &len, SOCK_CLOEXEC);
    if (fd < 0) continue;
    hear(fd, PeerText(from));
  }
  terminal_.say("stopping");
  reap(true);
}

void Server::hear(int fd, const std::string& peer) {
  bool timed_out = false;
  const std::string bytes = ReadReport(fd, settings_.report_limit, timed_out);
  // Nothing is ever answered.
  ::close(fd);
  // Bytes that did arrive before the time ran out still go to the parser, so a complete report
  // counts even if its sender never closed.
  if (timed_out && bytes.empty()) {
    terminal_.say("connection from " + peer + " sent nothing in time; closed");
    return;
  }
  handle_report(bytes, peer);
}

void Server::handle_report(const std::string& bytes, const std::string& peer) {
  std::string why;
  const auto report = ParseReport(bytes, &why);
  if (!report) {
    terminal_.say("connection from " + peer + ": not a report (" + why + "); closed");
    return;
  }
  // The id of 0 is not stored: the database assigns one. The outcome is filled in below, once it
  // is known which way the report goes.
  HistoryEntry entry{0, UtcNowText(), "", report->address, report->route, report->work, report->update, "", ""};
  // Takes the raw byte count, including a line end that the parser drops, because it is compared
  // with the bytes the device's network sent.
  DeviceLink* device = device_that_sent(*report, bytes.size());
  const auto dash = [](const std::string& s) { return s.empty() ? std::string("-") : s; };
  terminal_.say("report from " + dash(report->address) + (device ? " (" + device->name() + ")" : "") + ": route " +
                dash(report->route) + ", work " + dash(report->work) + ", update " + dash(report->update));
  if (!device) {
    entry.outcome = "unknown device";
    entry.detail = "no device served here has that address and sent such a report";
    history_.add(entry);
    terminal_.say("no device served here sent it; no session");
    return;
  }
  entry.device = device->name();
  {
    // A device reports only once its session is over; the server may still
    // be reading the end from the device's log.
    std::unique_lock lock(m_);
    // The wait gives up m_ while it sleeps, which the session's thread needs to take its name out
    // of the set. Other connections wait meanwhile, for 5 seconds at most.
    session_ended_.wait_for(lock, std::chrono::seconds(5), [&] { return !in_session_.count(device->name()); });
    if (in_session_.count(device->name())) {
      entry.outcome = "busy";
      entry.detail = "a session with the device is still running";
      history_.add(entry);
      return;
    }
    // Added under the same lock as the check, so two sessions can never claim one device.
    in_session_.insert(device->name());
  }
  entry.outcome = "running";
  // The row is written as running before the thread starts, because the thread needs its id to
  // finish it.
  start_session(*device, *report, history_.add(entry));
}

// The device whose address the report gives, if its own network log shows
// that it sent a report of that length: another program on this computer
// cannot start a session on a device by naming its address.
DeviceLink* Server::device_that_sent(const Report& report, std::size_t bytes) {
  if (report.address.empty()) return nullptr;
  for (auto& device : devices_) {
    const auto net = device->network();
    // A device that cannot be reached is passed over like one with another address.
    if (!net || net->address != report.address) continue;
    const auto& sends = net->forwarded_sends;
    if (std::find(sends.begin(), sends.end(), bytes) != sends.end()) return device.get();
  }
  return nullptr;
}

void Server::start_session(DeviceLink& device, const Report& report, std::int64_t entry) {
  SessionSettings settings = settings_.session;
  settings.inbox = settings_.data / "inbox" / device.name();
  settings.outbox = settings_.data / "outbox" / device.name();
  settings.scratch = settings_.data / "scratch";
  // Held until the thread is stored in its entry, so reap() cannot take an entry whose thread is
  // not set yet.
  std::lock_guard lock(m_);
  // A list never moves its elements, so the reference the thread captures stays valid while other
  // entries are added or spliced out.
  Running& running = sessions_.emplace_back();
  running.thread = std::thread([this, &device, report, settings, entry, &running] {
    const std::string name = device.name();
    Session session(device, report, settings, [this, name](const std::string& line) { terminal_.say(name + ": " + line); },
                    stopping_);
    const SessionResult result = session.run();
    history_.finish(entry, OutcomeText(result.outcome), result.detail);
    terminal_.say(name + ": session " + OutcomeText(result.outcome) + (result.detail.empty() ? "" : ": " + result.detail));
    {
      std::lock_guard l(m_);
      // Removed before the notification, so a waiting handle_report() finds the device free when
      // it wakes.
      in_session_.erase(name);
    }
    session_ended_.notify_all();
    // Set last, as the thread's final use of its entry: from here on reap() may collect it without
    // a long wait.
    running.done = true;
  });
}

// Entries are moved out under the lock but joined after it is released: a session that is ending
// needs m_ to clear its name, and joining while holding it would deadlock.
void Server::reap(bool all) {
  std::list<Running> finished;
  {
    std::lock_guard lock(m_);
    for (auto it = sessions_.begin(); it != sessions_.end();) {
      // Taken before the splice, after which the iterator belongs to the other list and would lead
      // on through that one.
      auto next = std::next(it);
      if (all || it->done) finished.splice(finished.end(), sessions_, it);
      it = next;
    }
  }
  for (auto& r : finished)
    if (r.thread.joinable()) r.thread.join();
}

}  // namespace syncd
