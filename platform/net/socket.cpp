/*
 * Runs the device side of a TCP connection as a small state machine whose far end is either a
 * simulated peer, called directly, or a host connection reached through HostLink. Device calls
 * check the state, then finish at once or block in wait(). on_host() and the peer_ methods change
 * the same fields and wake changed_, and the blocked loops then test every condition again. send,
 * recv and shutdown need a successful connect() first; a failed one leaves the socket Fresh for
 * another try, while close() is final.
 */
#include "net/socket.h"

#include <algorithm>
#include <cstring>

#include "ce/winsock.h"
#include "kernel/kernel.h"
#include "net/network.h"

namespace kp::net {

namespace {

// Unreachable and NoResources both become Failed in the log; connect_error_of() keeps them apart
// for the device.
Outcome outcome_of(HostLink::Failure f) {
  switch (f) {
    case HostLink::Failure::Refused: return Outcome::Refused;
    case HostLink::Failure::TimedOut: return Outcome::TimedOut;
    default: return Outcome::Failed;
  }
}

int connect_error_of(HostLink::Failure f) {
  switch (f) {
    case HostLink::Failure::Refused: return WSAECONNREFUSED;
    case HostLink::Failure::TimedOut: return WSAETIMEDOUT;
    case HostLink::Failure::Unreachable: return WSAENETUNREACH;
    case HostLink::Failure::NoResources: return WSAENOBUFS;
    default: return WSAECONNABORTED;
  }
}

int broken_error_of(HostLink::Failure f) {
  switch (f) {
    case HostLink::Failure::Reset: return WSAECONNRESET;
    case HostLink::Failure::TimedOut: return WSAETIMEDOUT;
    default: return WSAECONNABORTED;
  }
}

}  // namespace

Socket::Socket(Network& net, std::uintptr_t id, std::uint32_t owner) : net_(net), id_(id), owner_(owner) {}

Socket::~Socket() {
  // The abort needs conn_, which detach() sets to zero.
  if (conn_) net_.link().abort(conn_);
  detach();
  release_time();
}

// holding_time_ pairs each hold with one release, so every path that ends a connect can call
// release_time() without releasing twice.
void Socket::hold_time() {
  if (holding_time_) return;
  holding_time_ = true;
  net_.kernel().scheduler().hold_time();
}

void Socket::release_time() {
  if (!holding_time_) return;
  holding_time_ = false;
  net_.kernel().scheduler().release_time();
}

ConnectionRecord* Socket::record() { return record_id_ ? net_.log_.find(record_id_) : nullptr; }

std::int64_t Socket::deadline_after(std::uint32_t ms) const {
  // At a clock of 1,000,000 ns, 250 ms gives 251,000,000. Widening before the multiplication keeps
  // long timeouts from overflowing 32 bits.
  return ms == 0 ? -1 : net_.kernel_.now_ns() + static_cast<std::int64_t>(ms) * 1'000'000;
}

kernel::WaitResult Socket::wait(std::int64_t deadline) {
  kernel::Thread* self = kernel::current_thread();
  // Outside the device nobody can block; the caller sees a timeout.
  if (!self) return kernel::WaitResult::Timeout;
  kernel::Waitable* on[] = {&changed_};
  const auto r = net_.kernel().scheduler().block(*self, on, deadline);
  net_.kernel().unwind_if_terminated(r);
  return r;
}

int Socket::connect(Endpoint to) {
  if (state_ == State::Closed) return -WSAENOTSOCK;
  // When the deadline has already passed, expire_connect() returns the socket to Fresh and the
  // pending-error check below reports WSAETIMEDOUT instead of WSAEALREADY.
  if (state_ == State::Connecting && !expire_connect()) return -WSAEALREADY;
  if (state_ == State::Connected) return -WSAEISCONN;
  // A non-blocking connect that failed reports its error once.
  if (pending_error_ != 0) return -take_error();

  const auto* route = net_.route_for(to);
  const RouteKind kind = !route ? RouteKind::None : route->sim ? RouteKind::Simulated : RouteKind::Forward;
  ConnectionRecord& rec = net_.log_.add(net_.kernel_.now_ns(), owner_, to, kind);
  record_id_ = rec.id;
  peer_ = to;
  route_ = kind;
  // Chosen on the first attempt and kept for later ones on the same socket.
  if (local_port_ == 0) local_port_ = net_.next_local_port();
  inbox_.clear();
  unsent_ = 0;
  send_shut_ = recv_shut_ = peer_eof_ = false;
  error_ = 0;

  if (to.address.is_any() || to.address.is_broadcast() || to.address.is_multicast() || to.port == 0) {
    rec.outcome = Outcome::Failed;
    route_ = RouteKind::None;
    return -WSAEADDRNOTAVAIL;
  }
  const auto timeout = net_.settings_.connect_timeout;
  if (kind == RouteKind::Simulated) {
    endpoint_ = route->sim;
    sim_ = std::make_shared<SimPeer>(to);
    sim_->socket_ = this;
    // The state is set before on_connect runs because peer_reply() drops bytes unless the socket
    // is Connected; a service can thus greet the device from its callback. The local copies keep
    // the endpoint and the peer alive until the callback returns.
    state_ = State::Connected;
    rec.outcome = Outcome::Connected;
    auto endpoint = endpoint_;
    auto peer = sim_;
    if (endpoint->on_connect) endpoint->on_connect(*peer);
    return 0;
  }
  if (kind == RouteKind::Forward) {
    conn_ = net_.attach_conn(*this);
    state_ = State::Connecting;
    // The host answers a connection on its loopback at once; in simulated
    // time the device waits for that answer without time passing.
    hold_time();
    // A zero timeout leaves a forwarded connect without a deadline, whereas a connect without a
    // route is refused at once.
    connect_deadline_ = timeout.count() > 0 ? net_.kernel_.now_ns() + std::chrono::nanoseconds(timeout).count() : -1;
    if (!net_.link().open(conn_, route->loopback_port)) {
      // end_connect() undoes the attachment and the time hold made above and leaves the error
      // pending for take_error() to fetch and clear.
      end_connect(Outcome::Failed, WSAENETDOWN);
      return -take_error();
    }
  } else if (to.address == net_.settings_.address || to.address.is_loopback() || timeout.count() == 0) {
    // Nothing listens on the device itself; a host answers such a connect with a refusal.
    rec.outcome = Outcome::Refused;
    route_ = RouteKind::None;
    return -WSAECONNREFUSED;
  } else {
    // No route: nothing will ever answer, and nothing is sent.
    state_ = State::Connecting;
    // With the default 20 s and a device clock at 5 s, this connect fails at 25 s unless the
    // socket is closed first.
    connect_deadline_ = net_.kernel_.now_ns() + std::chrono::nanoseconds(timeout).count();
  }
  // The attempt goes on: on_host() or a later expire_connect() settles it, and take_error() then
  // reports a failure.
  if (nonblocking) return -WSAEWOULDBLOCK;
  for (;;) {
    if (state_ == State::Connected) return 0;
    if (state_ == State::Closed) return -WSAEINTR;
    // Fresh here means that end_connect() ran while this thread was blocked. When the deadline
    // wakes the thread instead, the next pass ends the connect in expire_connect().
    if (state_ == State::Fresh) return -take_error();
    if (expire_connect()) return -take_error();
    if (wait(connect_deadline_) == kernel::WaitResult::Terminated) return -WSAEINTR;
  }
}

// No timer fires at the deadline; connect, send, recv, shutdown and take_error each ask here, so
// an overdue connect is noticed by the next such call.
bool Socket::expire_connect() {
  if (state_ != State::Connecting || connect_deadline_ < 0 || net_.kernel_.now_ns() < connect_deadline_) return false;
  end_connect(Outcome::TimedOut, WSAETIMEDOUT);
  return true;
}

// The error and the Fresh state must be in place before the wake, since a blocked connect() reads
// both when it resumes.
void Socket::end_connect(Outcome outcome, int error) {
  if (conn_) {
    net_.link().abort(conn_);
    net_.detach_conn(conn_);
    conn_ = 0;
  }
  release_time();
  state_ = State::Fresh;
  route_ = RouteKind::None;
  connect_deadline_ = -1;
  pending_error_ = error;
  if (auto* rec = record()) rec->outcome = outcome;
  changed_.wake_waiters();
}

// Reading clears pending_error_ but not error_, which stays until the next connect.
int Socket::take_error() {
  expire_connect();
  if (pending_error_ != 0) {
    const int e = pending_error_;
    pending_error_ = 0;
    return e;
  }
  return error_;
}

int Socket::send(std::string_view bytes) {
  if (state_ == State::Closed) return -WSAENOTSOCK;
  expire_connect();
  if (state_ != State::Connected) return -WSAENOTCONN;
  if (error_ != 0) return -error_;
  if (send_shut_) return -WSAESHUTDOWN;
  if (bytes.empty()) return 0;
  const int n = static_cast<int>(bytes.size());
  if (route_ == RouteKind::Simulated) {
    // The bytes are added to received_ before on_data runs, so the callback sees them in both
    // places. This path never blocks and accepts everything.
    sim_->received_.append(bytes);
    if (auto* rec = record()) rec->bytes_sent += bytes.size();
    auto endpoint = endpoint_;
    auto peer = sim_;
    if (endpoint->on_data) endpoint->on_data(*peer, bytes);
    return n;
  }
  // One deadline covers the whole call; progress does not extend it.
  const std::int64_t deadline = deadline_after(send_timeout_ms);
  std::size_t done = 0;
  // Bytes already queued cannot be taken back, so their count wins over the error. For example, a
  // non-blocking send of 100,000 bytes with nothing unsent queues 65,536 and returns that number.
  auto partial_or = [&](int error) { return done > 0 ? static_cast<int>(done) : -error; };
  while (done < bytes.size()) {
    if (state_ == State::Closed) return partial_or(WSAEINTR);
    if (error_ != 0) return partial_or(error_);
    if (send_shut_) return partial_or(WSAESHUTDOWN);
    // Sent events lower unsent_ and so make room again; the min keeps the subtraction from
    // wrapping.
    const std::size_t room = kSendBuffer - std::min(unsent_, kSendBuffer);
    if (room > 0) {
      const std::size_t chunk = std::min(room, bytes.size() - done);
      net_.link().write(conn_, std::string(bytes.substr(done, chunk)));
      unsent_ += chunk;
      done += chunk;
      if (auto* rec = record()) rec->bytes_sent += chunk;
      continue;
    }
    if (nonblocking) return partial_or(WSAEWOULDBLOCK);
    const auto r = wait(deadline);
    if (r == kernel::WaitResult::Timeout) return partial_or(WSAETIMEDOUT);
    if (r == kernel::WaitResult::Terminated) return partial_or(WSAEINTR);
  }
  return n;
}

int Socket::recv(char* buf, std::size_t len, bool peek) {
  if (state_ == State::Closed) return -WSAENOTSOCK;
  expire_connect();
  if (state_ != State::Connected) return -WSAENOTCONN;
  if (recv_shut_) return -WSAESHUTDOWN;
  if (len == 0) return 0;
  const std::int64_t deadline = deadline_after(recv_timeout_ms);
  for (;;) {
    if (state_ == State::Closed) return -WSAEINTR;
    if (recv_shut_) return -WSAESHUTDOWN;
    // Buffered bytes come before the error and end checks, so data that arrived before a break or
    // the peer's close can still be read.
    if (!inbox_.empty()) {
      const std::size_t n = std::min(len, inbox_.size());
      std::memcpy(buf, inbox_.data(), n);
      if (!peek) {
        inbox_.erase(0, n);
        // The link hears only of bytes that have left the inbox; a peek leaves them there and
        // reports nothing.
        if (conn_) net_.link().consumed(conn_, n);
      }
      return static_cast<int>(n);
    }
    if (error_ != 0) return -error_;
    if (peer_eof_) return 0;
    if (nonblocking) return -WSAEWOULDBLOCK;
    const auto r = wait(deadline);
    if (r == kernel::WaitResult::Timeout) return -WSAETIMEDOUT;
    if (r == kernel::WaitResult::Terminated) return -WSAEINTR;
  }
}

int Socket::shutdown(bool sending, bool receiving) {
  if (state_ == State::Closed) return -WSAENOTSOCK;
  expire_connect();
  if (state_ != State::Connected) return -WSAENOTCONN;
  if (sending && !send_shut_) {
    send_shut_ = true;
    if (conn_) net_.link().shutdown_write(conn_);
    // device_finished_ is shared with close(), so on_finish runs once for a connection even when
    // the device calls both.
    if (sim_ && !sim_->device_finished_) {
      sim_->device_finished_ = true;
      auto endpoint = endpoint_;
      auto peer = sim_;
      if (endpoint->on_finish) endpoint->on_finish(*peer);
    }
  }
  if (receiving && !recv_shut_) {
    recv_shut_ = true;
    // Discarded bytes count as consumed too, because no recv will ever report them.
    if (conn_ && !inbox_.empty()) net_.link().consumed(conn_, inbox_.size());
    inbox_.clear();
  }
  changed_.wake_waiters();
  return 0;
}

void Socket::close() {
  if (state_ == State::Closed) return;
  if (state_ == State::Connecting) {
    if (auto* rec = record()) rec->outcome = Outcome::Aborted;
    if (conn_) net_.link().abort(conn_);
  } else if (conn_ && abortive_close) {
    net_.link().abort(conn_);
  } else if (conn_) {
    // Queued bytes still reach the peer, as after a graceful close.
    net_.link().close(conn_);
  }
  // on_finish runs before detach(), while the peer is still attached to this socket.
  if (sim_ && !sim_->device_finished_) {
    sim_->device_finished_ = true;
    auto endpoint = endpoint_;
    auto peer = sim_;
    if (endpoint->on_finish) endpoint->on_finish(*peer);
  }
  detach();
  release_time();
  state_ = State::Closed;
  // Threads blocked in connect, send or recv find Closed on waking and return WSAEINTR, or from
  // send the count already queued.
  changed_.wake_waiters();
}

// From here on neither side reaches this socket: the network drops its entry for the connection
// and the peer's calls do nothing.
void Socket::detach() {
  if (conn_) {
    net_.detach_conn(conn_);
    conn_ = 0;
  }
  if (sim_) sim_->socket_ = nullptr;
}

void Socket::on_host(const HostLink::Event& e) {
  using Kind = HostLink::Event::Kind;
  switch (e.kind) {
    case Kind::Connected:
      // A late answer to a connect that has already ended is ignored.
      if (state_ != State::Connecting) return;
      release_time();
      state_ = State::Connected;
      connect_deadline_ = -1;
      if (auto* rec = record()) rec->outcome = Outcome::Connected;
      break;
    case Kind::Failed:
      // end_connect() wakes the waiters itself, so this case returns without the wake below.
      if (state_ == State::Connecting) end_connect(outcome_of(e.failure), connect_error_of(e.failure));
      return;
    case Kind::Data:
      if (auto* rec = record()) rec->bytes_received += e.data.size();
      if (recv_shut_) {
        net_.link().consumed(conn_, e.data.size());
      } else {
        inbox_ += e.data;
      }
      break;
    case Kind::Sent:
      // Clamped because Broken sets unsent_ to zero, and a larger count would otherwise wrap it.
      unsent_ -= std::min(unsent_, e.count);
      break;
    case Kind::PeerClosed:
      peer_eof_ = true;
      break;
    case Kind::Broken:
      // inbox_ is kept, so recv returns the remaining bytes before it reports this error.
      error_ = broken_error_of(e.failure);
      unsent_ = 0;
      break;
  }
  changed_.wake_waiters();
}

void Socket::peer_reply(std::string_view bytes) {
  if (peer_eof_ || error_ != 0 || state_ != State::Connected) return;
  // After the device shuts down receiving, replies are still counted in the log but not stored.
  if (auto* rec = record()) rec->bytes_received += bytes.size();
  if (!recv_shut_) inbox_.append(bytes);
  changed_.wake_waiters();
}

void Socket::peer_close() {
  peer_eof_ = true;
  changed_.wake_waiters();
}

void Socket::peer_reset() {
  error_ = WSAECONNRESET;
  changed_.wake_waiters();
}

}  // namespace kp::net
