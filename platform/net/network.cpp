/*
 * Holds the device's network settings, its routes and its open sockets, and hands host events to
 * the socket concerned. Routes are keyed by the endpoint the device dials and lead to a host
 * loopback port or to a simulated endpoint. A socket is registered under its id and owner;
 * attach_conn gives it a connection number, by which deliver() finds it until detach_conn. Events
 * come from HostLink's I/O thread and are handled inside the kernel's with_baton.
 */
#include "net/network.h"

#include <algorithm>
#include <thread>

#include "net/socket.h"

namespace kp::net {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

Network::Network(kernel::Kernel& kernel, NetworkSettings settings)
    : kernel_(kernel),
      settings_(std::move(settings)),
      hook_target_(std::make_shared<Network*>(this)),
      link_([this](std::vector<HostLink::Event>& events) { deliver(events); }) {
  // An unusable name or address is replaced by its default, each on its own, instead of failing
  // the construction.
  if (!valid_host_name(settings_.host_name)) settings_.host_name = NetworkSettings{}.host_name;
  if (!valid_device_address(settings_.address)) settings_.address = NetworkSettings{}.address;
  kernel_.provide<Network>(this);
  // The exit hook holds only a weak reference, so a process that ends after this network is gone
  // finds nothing to lock and the hook does nothing.
  std::weak_ptr<Network*> target = hook_target_;
  kernel_.add_exit_hook([target](kernel::Process& p) {
    if (auto self = target.lock()) (*self)->close_sockets_of(p.id());
  });
}

Network::~Network() {
  // Processes may be blocked in this network; they end while it still exists.
  kernel_.terminate_all();
  // Joins the I/O thread before the tables are cleared, so no deliver() can run on them
  // afterwards.
  link_.stop();
  hook_target_.reset();
  // Withdraws the service only if it is still this network; one registered later stays in place.
  if (kernel_.find_service<Network>() == this) kernel_.provide<Network>(nullptr);
  conns_.clear();
  sockets_.clear();
}

// Dots are refused, so a name added by add_host_name cannot hide a dotted address in resolve().
bool Network::valid_host_name(std::string_view name) {
  if (name.empty() || name.size() > 63 || name.front() == '-') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

bool Network::valid_device_address(Ipv4 address) {
  return !address.is_any() && !address.is_broadcast() && !address.is_loopback() && !address.is_multicast();
}

bool Network::set_host_name(std::string_view name) {
  if (!valid_host_name(name)) return false;
  settings_.host_name = std::string(name);
  return true;
}

bool Network::set_address(Ipv4 address) {
  if (!valid_device_address(address)) return false;
  settings_.address = address;
  return true;
}

bool Network::set_connect_timeout(std::chrono::milliseconds timeout) {
  if (timeout.count() < 0 || timeout > std::chrono::minutes(10)) return false;
  settings_.connect_timeout = timeout;
  return true;
}

bool Network::add_forward(Ipv4 device_address, std::uint16_t device_port, std::uint16_t loopback_port) {
  if (device_port == 0 || loopback_port == 0) return false;
  // Replaces any route already set for that endpoint, simulated or not. The null `sim` is what
  // marks a forward, and forwards() selects by it.
  routes_[Endpoint{device_address, device_port}] = Route{loopback_port, nullptr};
  return true;
}

bool Network::add_forward(const ForwardRule& rule) {
  return add_forward(rule.device.address, rule.device.port, rule.loopback_port);
}

void Network::add_sim_endpoint(Ipv4 address, std::uint16_t port, SimEndpoint endpoint) {
  routes_[Endpoint{address, port}] = Route{0, std::make_shared<SimEndpoint>(std::move(endpoint))};
}

void Network::add_sim_endpoint(Ipv4 address, std::uint16_t port,
                               std::function<void(SimPeer&, std::string_view)> on_data) {
  SimEndpoint e;
  e.on_data = std::move(on_data);
  add_sim_endpoint(address, port, std::move(e));
}

bool Network::remove_route(Endpoint device) { return routes_.erase(device) != 0; }

std::vector<ForwardRule> Network::forwards() const {
  std::vector<ForwardRule> out;
  for (const auto& [endpoint, route] : routes_)
    if (!route.sim) out.push_back(ForwardRule{endpoint, route.loopback_port});
  return out;
}

bool Network::add_host_name(std::string_view name, Ipv4 address) {
  if (!valid_host_name(name)) return false;
  host_names_[lower(name)] = address;
  return true;
}

// The order decides: an empty name or the device's own name comes first, then "localhost", so
// entries added under those names have no effect. Matching ignores ASCII case, but table and
// address matches return the caller's spelling. The host's resolver is not asked.
std::optional<Network::HostEntry> Network::resolve(std::string_view name) const {
  const std::string folded = lower(name);
  if (name.empty() || folded == lower(settings_.host_name)) return HostEntry{settings_.host_name, settings_.address};
  if (folded == "localhost") return HostEntry{"localhost", Ipv4(127, 0, 0, 1)};
  if (auto it = host_names_.find(folded); it != host_names_.end()) return HostEntry{std::string(name), it->second};
  if (auto a = Ipv4::parse_dotted(name)) return HostEntry{std::string(name), *a};
  return std::nullopt;
}

// The pointer leads into routes_ and must not be kept past the removal of that route.
const Network::Route* Network::route_for(Endpoint to) const {
  auto it = routes_.find(to);
  return it == routes_.end() ? nullptr : &it->second;
}

// Returns null once the owner already holds kMaxSocketsPerProcess sockets; sockets of other owners
// do not count.
std::shared_ptr<Socket> Network::open_socket(std::uint32_t owner) {
  const auto owned = std::count_if(sockets_.begin(), sockets_.end(),
                                   [&](const auto& kv) { return kv.second->owner() == owner; });
  if (static_cast<std::size_t>(owned) >= kMaxSocketsPerProcess) return nullptr;
  auto s = std::make_shared<Socket>(*this, next_socket_++, owner);
  sockets_.emplace(s->id(), s);
  return s;
}

// An id that belongs to another owner is treated just like an unknown one.
std::shared_ptr<Socket> Network::find_socket(std::uintptr_t id, std::uint32_t owner) const {
  auto it = sockets_.find(id);
  if (it == sockets_.end() || it->second->owner() != owner) return nullptr;
  return it->second;
}

bool Network::close_socket(std::uintptr_t id, std::uint32_t owner) {
  auto it = sockets_.find(id);
  if (it == sockets_.end() || it->second->owner() != owner) return false;
  // This copy keeps the socket alive after the erase. Erasing first means that lookups made during
  // close() no longer find it.
  auto s = it->second;
  sockets_.erase(it);
  s->close();
  return true;
}

void Network::close_sockets_of(std::uint32_t owner) {
  // Sockets are gathered first and closed after the loop, so nothing close() sets off can disturb
  // the iteration over sockets_.
  std::vector<std::shared_ptr<Socket>> closing;
  for (auto it = sockets_.begin(); it != sockets_.end();) {
    if (it->second->owner() == owner) {
      closing.push_back(it->second);
      it = sockets_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& s : closing) s->close();
}

// conns_ stores a plain pointer and does not keep the socket alive, so detach_conn must run before
// the socket is destroyed.
std::uint64_t Network::attach_conn(Socket& s) {
  const std::uint64_t id = next_conn_++;
  conns_[id] = &s;
  return id;
}

void Network::detach_conn(std::uint64_t conn) { conns_.erase(conn); }

std::uint16_t Network::next_local_port() {
  const std::uint16_t p = next_local_port_;
  // 65535 is followed by 49152, so the range of 16384 ports is handed out in a circle.
  next_local_port_ = next_local_port_ == 65535 ? 49152 : static_cast<std::uint16_t>(next_local_port_ + 1);
  return p;
}

void Network::deliver(std::vector<HostLink::Event>& events) {
  kernel_.with_baton([&] {
    for (const auto& e : events) {
      // Looked up anew for each event, so one whose connection has been detached, even by an
      // earlier event of the same batch, is skipped.
      auto it = conns_.find(e.conn);
      if (it != conns_.end()) it->second->on_host(e);
    }
  });
}

// Alternates between running the device's threads and waiting for the link until neither has work,
// or gives false when `limit` of real time has passed. The limit is checked after a pass, so even
// a limit of 0 runs the scheduler once. True does not rule out later data, since waiting for a
// peer to send is not counted as busy.
bool Network::settle(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  auto& scheduler = kernel_.scheduler();
  for (;;) {
    scheduler.run_until_idle();
    if (!link_.busy()) {
      // Events delivered just before may have woken threads that start more.
      scheduler.run_until_idle();
      if (!link_.busy()) return true;
    }
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace kp::net
