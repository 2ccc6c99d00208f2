/*
 * Carries bytes between numbered connections and TCP sockets on the host's loopback. Requests are
 * queued under m_ and an eventfd write wakes the I/O thread, whose loop applies them in order,
 * expires late connections, polls the sockets and passes the gathered events to deliver_. The
 * connection table belongs to that thread and needs no lock, while the queue and the flags read by
 * busy() are guarded by m_. deliver_ is called with m_ released, so the callback can post further
 * requests.
 */
#include "net/host_link.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace kp::net {

namespace {

HostLink::Failure failure_of(int error) {
  switch (error) {
    case ECONNREFUSED: return HostLink::Failure::Refused;
    case ETIMEDOUT: return HostLink::Failure::TimedOut;
    case ECONNRESET:
    case EPIPE:
    case ECONNABORTED: return HostLink::Failure::Reset;
    case ENETUNREACH:
    case EHOSTUNREACH: return HostLink::Failure::Unreachable;
    case EMFILE:
    case ENFILE:
    case ENOBUFS:
    case ENOMEM: return HostLink::Failure::NoResources;
    default: return HostLink::Failure::Other;
  }
}

// Fetches the result of a nonblocking connect, which the socket keeps in SO_ERROR. If the query
// itself fails, its own errno is returned instead.
int pending_error(int fd) {
  int error = 0;
  socklen_t len = sizeof error;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0) return errno;
  return error;
}

constexpr std::size_t kReadChunk = 16 * 1024;

}  // namespace

HostLink::HostLink(Deliver deliver) : deliver_(std::move(deliver)) {}

HostLink::~HostLink() { stop(); }

// Only the first call does the work. The lock is released before the join because run() needs m_
// to see stopping_; holding it would deadlock. This must not be called from the deliver_ callback,
// since a thread cannot join itself.
void HostLink::stop() {
  {
    std::lock_guard lock(m_);
    if (stopping_) return;
    stopping_ = true;
    commands_.clear();
  }
  if (wake_fd_ >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(wake_fd_, &one, sizeof one);
  }
  if (thread_.joinable()) thread_.join();
  // Closed only after the join, so the I/O thread never polls a closed descriptor.
  if (wake_fd_ >= 0) ::close(wake_fd_);
  wake_fd_ = -1;
}

// The eventfd and the thread are created under m_, so two simultaneous first requests cannot start
// two threads. If the eventfd cannot be made, stopping_ is set for good and later requests return
// false as well.
bool HostLink::post(Command c) {
  std::lock_guard lock(m_);
  if (stopping_) return false;
  if (!started_) {
    wake_fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_fd_ < 0) {
      std::perror("net: eventfd");
      stopping_ = true;
      return false;
    }
    started_ = true;
    thread_ = std::thread([this] { run(); });
  }
  commands_.push_back(std::move(c));
  const std::uint64_t one = 1;
  [[maybe_unused]] auto n = ::write(wake_fd_, &one, sizeof one);
  return true;
}

bool HostLink::open(std::uint64_t conn, std::uint16_t loopback_port) {
  return post({Command::Kind::Open, conn, loopback_port, {}, 0});
}
void HostLink::write(std::uint64_t conn, std::string bytes) {
  post({Command::Kind::Write, conn, 0, std::move(bytes), 0});
}
void HostLink::shutdown_write(std::uint64_t conn) { post({Command::Kind::ShutdownWrite, conn, 0, {}, 0}); }
void HostLink::consumed(std::uint64_t conn, std::size_t count) {
  post({Command::Kind::Consumed, conn, 0, {}, count});
}
void HostLink::close(std::uint64_t conn) { post({Command::Kind::Close, conn, 0, {}, 0}); }
void HostLink::abort(std::uint64_t conn) { post({Command::Kind::Abort, conn, 0, {}, 0}); }

bool HostLink::busy() const {
  std::lock_guard lock(m_);
  return !stopping_ && (!commands_.empty() || conns_pending_ || active_);
}

// An open connection that merely waits for the peer to send does not count, because nothing says
// such data will ever come. One that has lost its descriptor does not count either.
bool HostLink::conns_pending() const {
  return std::any_of(conns_.begin(), conns_.end(), [](const auto& kv) {
    const Conn& c = kv.second;
    return c.fd >= 0 && (c.connecting || !c.out.empty() || (c.shut_requested && !c.shut_done) || c.closing);
  });
}

void HostLink::run() {
  std::vector<pollfd> fds;
  std::vector<std::uint64_t> ids;
  std::vector<Event> events;
  for (;;) {
    std::deque<Command> commands;
    {
      std::lock_guard lock(m_);
      if (stopping_) break;
      commands.swap(commands_);
      // Emptying the queue and raising active_ under the same lock leaves no moment in which
      // busy() could overlook these requests.
      if (!commands.empty()) active_ = true;
    }
    for (auto& c : commands) apply(c, events);

    // Connections whose last bytes could not be handed over in time go, and
    // so do those the host could not make in time.
    const auto now = std::chrono::steady_clock::now();
    // The ids are collected first because drop() erases from conns_, which would invalidate the
    // iterator of the loop below. A connection that runs out of time while closing goes without an
    // event.
    std::vector<std::uint64_t> expired;
    for (auto& [id, c] : conns_) {
      if (c.connecting && now >= c.connect_deadline) {
        events.push_back({id, Event::Kind::Failed, Failure::TimedOut, {}, 0});
        expired.push_back(id);
      } else if (c.closing && now >= c.close_deadline) {
        expired.push_back(id);
      }
    }
    for (auto id : expired) drop(id);

    if (!events.empty()) {
      deliver_(events);
      events.clear();
    }
    {
      std::lock_guard lock(m_);
      conns_pending_ = conns_pending();
      active_ = false;
      // Requests that came in during this round, including those posted by the callback, are
      // applied before the thread goes to sleep.
      if (!commands_.empty()) continue;
    }

    fds.clear();
    ids.clear();
    fds.push_back({wake_fd_, POLLIN, 0});
    // A filler for the wake descriptor in slot 0; it keeps the two vectors aligned, so ids[i]
    // names the connection behind fds[i].
    ids.push_back(0);
    // A negative timeout makes poll wait without limit, which holds when no connection has a
    // deadline.
    int timeout_ms = -1;
    for (auto& [id, c] : conns_) {
      if (c.fd < 0) continue;
      short want = 0;
      if (c.connecting) {
        want = POLLOUT;
      } else {
        // With the window full, bytes stay in the kernel's buffers and TCP slows the sender.
        // Reading resumes in the round that applies a large enough consumed().
        if (!c.peer_eof && c.undelivered < kReceiveWindow) want |= POLLIN;
        if (!c.out.empty()) want |= POLLOUT;
      }
      if (c.closing || c.connecting) {
        const auto deadline = c.connecting ? c.connect_deadline : c.close_deadline;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        // The cast rounds down, so one is added to avoid waking just short of the deadline and
        // spinning: 3.7 ms left becomes 3, then 4. A deadline already past gives 0, and the upper
        // bound keeps the value within int.
        const int ms = static_cast<int>(std::clamp<long long>(left + 1, 0, 60'000));
        timeout_ms = timeout_ms < 0 ? ms : std::min(timeout_ms, ms);
      }
      // A socket with nothing wanted stays out: poll would report its hang-up forever.
      if (want == 0) continue;
      fds.push_back({c.fd, want, 0});
      ids.push_back(id);
    }
    if (::poll(fds.data(), fds.size(), timeout_ms) < 0) {
      if (errno == EINTR) continue;
      std::perror("net: poll");
      break;
    }
    {
      std::lock_guard lock(m_);
      active_ = true;
    }
    if (fds[0].revents) {
      std::uint64_t counter;
      // The first read resets the eventfd counter and the next one fails with EAGAIN, ending the
      // loop. Left unread, the counter would make each poll return at once.
      while (::read(wake_fd_, &counter, sizeof counter) > 0) {
      }
    }
    for (std::size_t i = 1; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      auto it = conns_.find(ids[i]);
      if (it != conns_.end()) service(ids[i], it->second, fds[i].revents, events);
    }
    if (!events.empty()) {
      deliver_(events);
      events.clear();
    }
    std::lock_guard lock(m_);
    conns_pending_ = conns_pending();
    active_ = false;
  }
  for (auto& [id, c] : conns_)
    if (c.fd >= 0) ::close(c.fd);
  conns_.clear();
  std::lock_guard lock(m_);
  conns_pending_ = false;
  active_ = false;
}

// An Open for an id still in the table is ignored, and so is any other request for an id no longer
// there, as when a close crosses a Failed event.
void HostLink::apply(Command& cmd, std::vector<Event>& events) {
  if (cmd.kind == Command::Kind::Open) {
    if (conns_.count(cmd.conn)) return;
    Conn& c = conns_[cmd.conn];
    ++connect_calls_;
    c.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (c.fd < 0) {
      events.push_back({cmd.conn, Event::Kind::Failed, failure_of(errno), {}, 0});
      conns_.erase(cmd.conn);
      return;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(cmd.port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(c.fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) {
      events.push_back({cmd.conn, Event::Kind::Connected, Failure::None, {}, 0});
    } else if (errno == EINPROGRESS) {
      c.connecting = true;
      c.connect_deadline = std::chrono::steady_clock::now() + kConnectLimit;
    } else {
      events.push_back({cmd.conn, Event::Kind::Failed, failure_of(errno), {}, 0});
      ::close(c.fd);
      conns_.erase(cmd.conn);
    }
    return;
  }
  auto it = conns_.find(cmd.conn);
  if (it == conns_.end()) return;
  Conn& c = it->second;
  switch (cmd.kind) {
    case Command::Kind::Write:
      if (c.fd >= 0) {
        c.out += cmd.bytes;
        // Bytes written during the connect wait in `out`; service() flushes them once the
        // connection stands.
        if (!c.connecting) flush(cmd.conn, c, events);
      }
      break;
    case Command::Kind::ShutdownWrite:
      c.shut_requested = true;
      if (!c.connecting) flush(cmd.conn, c, events);
      break;
    case Command::Kind::Consumed:
      // The subtraction is capped so the unsigned count cannot wrap: 100 undelivered and 300
      // consumed leave 0.
      c.undelivered -= std::min(c.undelivered, cmd.count);
      break;
    case Command::Kind::Close:
      c.closing = true;
      c.close_deadline = std::chrono::steady_clock::now() + kCloseFlushLimit;
      // A broken connection has nothing left to flush, so its entry goes now. Otherwise flush()
      // drops it once `out` is empty, and `c` must not be used after that.
      if (c.fd < 0) {
        drop(cmd.conn);
      } else if (!c.connecting) {
        flush(cmd.conn, c, events);
      }
      break;
    case Command::Kind::Abort:
      drop(cmd.conn);
      break;
    case Command::Kind::Open:
      break;
  }
}

// Handles one socket's poll result. A connecting socket has finished its attempt, for better or
// worse, and SO_ERROR tells which; an open one is read first and then flushed.
void HostLink::service(std::uint64_t id, Conn& c, short revents, std::vector<Event>& events) {
  if (c.connecting) {
    const int error = pending_error(c.fd);
    c.connecting = false;
    if (error != 0) {
      events.push_back({id, Event::Kind::Failed, failure_of(error), {}, 0});
      drop(id);
      return;
    }
    events.push_back({id, Event::Kind::Connected, Failure::None, {}, 0});
    flush(id, c, events);
    return;
  }
  // Hang-up and error also lead to recv, so remaining bytes are still collected and the error
  // arrives through errno.
  if ((revents & (POLLIN | POLLHUP | POLLERR)) && !c.peer_eof && c.undelivered < kReceiveWindow) {
    char buf[kReadChunk];
    // Limits the read so that `undelivered` cannot pass the window: with 61440 of 65536 bytes
    // outstanding, at most 4096 are read.
    const std::size_t room = std::min(sizeof buf, kReceiveWindow - c.undelivered);
    const ssize_t n = ::recv(c.fd, buf, room, 0);
    if (n > 0) {
      c.undelivered += static_cast<std::size_t>(n);
      events.push_back({id, Event::Kind::Data, Failure::None, std::string(buf, static_cast<std::size_t>(n)), 0});
    } else if (n == 0) {
      c.peer_eof = true;
      events.push_back({id, Event::Kind::PeerClosed, Failure::None, {}, 0});
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      broken(id, c, errno, events);
      return;
    }
  }
  if (c.fd >= 0 && (revents & (POLLOUT | POLLERR | POLLHUP))) flush(id, c, events);
}

// Sends what the socket takes now and leaves the rest for the next POLLOUT. The half-close and the
// final drop wait until `out` is empty, so the peer gets every queued byte before the end of the
// stream. The entry may be erased here, so callers must not touch `c` afterwards.
void HostLink::flush(std::uint64_t id, Conn& c, std::vector<Event>& events) {
  std::size_t sent = 0;
  while (c.fd >= 0 && sent < c.out.size()) {
    // MSG_NOSIGNAL turns a write to a closed peer into EPIPE; SIGPIPE would by default end the
    // whole process.
    const ssize_t n = ::send(c.fd, c.out.data() + sent, c.out.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n < 0 && errno == EINTR) continue;
    c.out.erase(0, sent);
    // Bytes already handed over are reported before the failure, so the receiver of the events can
    // count them first.
    if (sent) events.push_back({id, Event::Kind::Sent, Failure::None, {}, sent});
    broken(id, c, n < 0 ? errno : EPIPE, events);
    return;
  }
  if (sent) {
    c.out.erase(0, sent);
    events.push_back({id, Event::Kind::Sent, Failure::None, {}, sent});
  }
  if (c.fd < 0 || !c.out.empty()) return;
  if (c.shut_requested && !c.shut_done) {
    ::shutdown(c.fd, SHUT_WR);
    c.shut_done = true;
  }
  if (c.closing) drop(id);
}

// After a failure the entry stays, without a descriptor, until its owner sends Close or Abort;
// until then the id remains taken. If the owner has already asked to close, no further request is
// due and the entry goes at once.
void HostLink::broken(std::uint64_t id, Conn& c, int error, std::vector<Event>& events) {
  events.push_back({id, Event::Kind::Broken, failure_of(error), {}, 0});
  if (c.closing) {
    drop(id);
    return;
  }
  ::close(c.fd);
  c.fd = -1;
  c.out.clear();
}

void HostLink::drop(std::uint64_t id) {
  auto it = conns_.find(id);
  if (it == conns_.end()) return;
  if (it->second.fd >= 0) ::close(it->second.fd);
  conns_.erase(it);
}

}  // namespace kp::net
