// One TCP socket of the device: its state on the device side. Only the
// baton holder touches it. Operations return a count or 0 on success and the
// negated Winsock error code on failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "kernel/thread.h"
#include "kernel/waitable.h"
#include "net/connection_log.h"
#include "net/host_link.h"
#include "net/ipv4.h"
#include "net/sim_peer.h"

namespace kp::net {

class Network;

class Socket {
 public:
  enum class State { Fresh, Connecting, Connected, Closed };

  // Bytes a forwarded connection may have queued for the host before send blocks.
  static constexpr std::size_t kSendBuffer = 64 * 1024;

  Socket(Network& net, std::uintptr_t id, std::uint32_t owner);
  ~Socket();
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  std::uintptr_t id() const { return id_; }
  std::uint32_t owner() const { return owner_; }
  State state() const { return state_; }
  RouteKind route() const { return route_; }
  Endpoint peer() const { return peer_; }
  std::uint16_t local_port() const { return local_port_; }

  int connect(Endpoint to);
  int send(std::string_view bytes);
  int recv(char* buf, std::size_t len, bool peek);
  int shutdown(bool sending, bool receiving);
  // Ends the socket: queued bytes still go out, blocked callers return.
  void close();

  // Bytes ready for recv.
  std::size_t available() const { return inbox_.size(); }
  // The error of a failed non-blocking connect or a broken connection, once.
  int take_error();

  bool nonblocking = false;
  std::uint32_t recv_timeout_ms = 0;  // 0: wait as long as it takes
  std::uint32_t send_timeout_ms = 0;
  bool keepalive = false;
  bool nodelay = false;
  // SO_LINGER on with a zero time: close drops what is queued instead of sending it.
  bool abortive_close = false;
  std::uint16_t linger_seconds = 0;

  // A host event for this socket's forwarded connection.
  void on_host(const HostLink::Event& e);
  kernel::Waitable& changed() { return changed_; }

 private:
  friend class SimPeer;
  void peer_reply(std::string_view bytes);
  void peer_close();
  void peer_reset();

  // Finishes a connect whose time is up; true when it was due.
  bool expire_connect();
  void end_connect(Outcome outcome, int error);
  void detach();
  // Device time stands still while the host makes a forwarded connection.
  void hold_time();
  void release_time();
  // Blocks the calling device thread until something changes or the deadline
  // (device ns, -1 none) passes.
  kernel::WaitResult wait(std::int64_t deadline);
  std::int64_t deadline_after(std::uint32_t ms) const;
  ConnectionRecord* record();

  Network& net_;
  const std::uintptr_t id_;
  const std::uint32_t owner_;
  State state_ = State::Fresh;
  RouteKind route_ = RouteKind::None;
  Endpoint peer_;
  std::uint16_t local_port_ = 0;
  std::uint64_t record_id_ = 0;
  std::uint64_t conn_ = 0;                  // forwarded connection, 0 = none
  std::int64_t connect_deadline_ = -1;      // device ns
  std::shared_ptr<SimPeer> sim_;
  std::shared_ptr<SimEndpoint> endpoint_;
  std::string inbox_;
  std::size_t unsent_ = 0;
  bool send_shut_ = false;
  bool recv_shut_ = false;
  bool peer_eof_ = false;
  int error_ = 0;          // a broken connection: every later call fails with it
  int pending_error_ = 0;  // SO_ERROR
  bool holding_time_ = false;
  kernel::Waitable changed_;
};

}  // namespace kp::net
