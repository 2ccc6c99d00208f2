// The device's virtual network. The device has a host name and an IPv4
// address of its own; its sockets reach nothing unless a forward rule carries
// a device address and port to a port on the host's 127.0.0.1, or a test has
// placed a simulated endpoint there. No traffic ever leaves loopback.
//
// Everything here is device state: call it from a device thread or inside
// kernel.with_baton, except settle(), which is for outside callers.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/kernel.h"
#include "net/connection_log.h"
#include "net/forward_rule.h"
#include "net/host_link.h"
#include "net/ipv4.h"
#include "net/sim_peer.h"

namespace kp::net {

class Socket;

struct NetworkSettings {
  std::string host_name = "Pocket_PC";
  Ipv4 address{192, 0, 2, 15};
  // How long a connect to an address nothing answers at takes to fail with
  // WSAETIMEDOUT, in device time; zero refuses such connects at once.
  std::chrono::milliseconds connect_timeout{20'000};
};

class Network {
 public:
  // Registers itself with the kernel. The kernel must outlive the network.
  // Destroy it from outside the device: that first ends the device's
  // processes, which may be blocked in it, then the host I/O thread.
  explicit Network(kernel::Kernel& kernel, NetworkSettings settings = {});
  ~Network();
  Network(const Network&) = delete;
  Network& operator=(const Network&) = delete;

  // --- Settings ---
  const NetworkSettings& settings() const { return settings_; }
  // Letters, digits, '-' and '_', 1 to 63 of them, not starting with '-'.
  bool set_host_name(std::string_view name);
  // A unicast address that is not loopback.
  bool set_address(Ipv4 address);
  // Up to ten minutes.
  bool set_connect_timeout(std::chrono::milliseconds timeout);
  static bool valid_host_name(std::string_view name);
  static bool valid_device_address(Ipv4 address);

  // --- Routes ---
  // A route for an endpoint replaces the one it had. The target is always
  // 127.0.0.1; port 0 on either side is refused.
  bool add_forward(Ipv4 device_address, std::uint16_t device_port, std::uint16_t loopback_port);
  bool add_forward(const ForwardRule& rule);
  // A simulated endpoint's callbacks run on the device thread that connects,
  // sends or closes, while it holds the baton; they must not block.
  void add_sim_endpoint(Ipv4 address, std::uint16_t port, SimEndpoint endpoint);
  void add_sim_endpoint(Ipv4 address, std::uint16_t port,
                        std::function<void(SimPeer&, std::string_view)> on_data);
  bool remove_route(Endpoint device);
  std::vector<ForwardRule> forwards() const;
  // Names gethostbyname knows besides the device's own and "localhost".
  bool add_host_name(std::string_view name, Ipv4 address);

  struct HostEntry {
    std::string name;
    Ipv4 address;
  };
  // The device's own name (case does not matter), "localhost", the added
  // names and dotted addresses. There is no name service beyond that.
  std::optional<HostEntry> resolve(std::string_view name) const;

  // --- Sockets ---
  // Null when the process has too many.
  std::shared_ptr<Socket> open_socket(std::uint32_t owner);
  // Null for an unknown socket or one that belongs to another process.
  std::shared_ptr<Socket> find_socket(std::uintptr_t id, std::uint32_t owner) const;
  bool close_socket(std::uintptr_t id, std::uint32_t owner);
  void close_sockets_of(std::uint32_t owner);
  std::size_t socket_count() const { return sockets_.size(); }
  static constexpr std::size_t kMaxSocketsPerProcess = 64;

  // --- For tests and the emulator ---
  const ConnectionLog& connection_log() const { return log_; }
  ConnectionLog& connection_log() { return log_; }
  // Host sockets created so far; every one went to 127.0.0.1.
  std::size_t host_connect_calls() const { return link_.connect_calls(); }
  // Outside the device: lets the device and the host I/O run until the device
  // is idle and no host operation it started is still in progress. False when
  // that takes longer than `limit` of host time.
  bool settle(std::chrono::milliseconds limit = std::chrono::seconds(10));

 private:
  friend class Socket;
  struct Route {
    std::uint16_t loopback_port = 0;      // a forward rule, or
    std::shared_ptr<SimEndpoint> sim;     // a simulated endpoint
  };

  const Route* route_for(Endpoint to) const;
  std::uint64_t attach_conn(Socket& s);
  void detach_conn(std::uint64_t conn);
  std::uint16_t next_local_port();
  void deliver(std::vector<HostLink::Event>& events);
  kernel::Kernel& kernel() { return kernel_; }
  HostLink& link() { return link_; }

  kernel::Kernel& kernel_;
  NetworkSettings settings_;
  std::map<Endpoint, Route> routes_;
  std::map<std::string, Ipv4> host_names_;  // folded to lower case
  std::map<std::uintptr_t, std::shared_ptr<Socket>> sockets_;
  std::uintptr_t next_socket_ = 0x100;
  std::map<std::uint64_t, Socket*> conns_;
  std::uint64_t next_conn_ = 1;
  std::uint16_t next_local_port_ = 49152;
  ConnectionLog log_;
  std::shared_ptr<Network*> hook_target_;  // cleared when the network goes
  HostLink link_;
};

}  // namespace kp::net
