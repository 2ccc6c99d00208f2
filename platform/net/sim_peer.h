// The far end of a connection to a simulated endpoint: what a test sees of
// it and how it answers. Everything runs on the device thread that holds the
// baton, inside the device; no host socket is involved.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "net/ipv4.h"

namespace kp::net {

class Socket;

class SimPeer {
 public:
  explicit SimPeer(Endpoint endpoint) : endpoint_(endpoint) {}

  Endpoint endpoint() const { return endpoint_; }
  // Everything the device has sent on this connection.
  const std::string& received() const { return received_; }
  // The device has shut down its sending side or closed the socket.
  bool device_finished() const { return device_finished_; }
  // The device's socket still exists.
  bool attached() const { return socket_ != nullptr; }

  // Bytes the device can then receive.
  void reply(std::string_view bytes);
  // The peer finishes sending: the device's recv returns 0 after the replies.
  void close();
  // The peer drops the connection: the device's next call fails with a reset.
  void reset();

 private:
  friend class Socket;
  Endpoint endpoint_;
  Socket* socket_ = nullptr;
  std::string received_;
  bool device_finished_ = false;
};

// A service a test places on the virtual network. Each callback may be empty.
struct SimEndpoint {
  std::function<void(SimPeer&)> on_connect;
  std::function<void(SimPeer&, std::string_view bytes)> on_data;
  std::function<void(SimPeer&)> on_finish;  // the device finished sending
};

}  // namespace kp::net
