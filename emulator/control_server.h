// Accepts connections on the control socket and answers each connection's
// requests through the device host, one connection per thread.
#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "device_host.h"
#include "message_channel.h"

namespace kp::emulator {

class ControlServer {
 public:
  // Takes the listening fd; starts accepting at once.
  ControlServer(int listen_fd, DeviceHost& host);
  ~ControlServer();
  ControlServer(const ControlServer&) = delete;
  ControlServer& operator=(const ControlServer&) = delete;

  // Stops accepting and ends every open connection except those waiting for
  // the device to stop.
  void stop();
  // Answers the stop requests; the device has stopped.
  void answer_stopped();

 private:
  struct Connection {
    std::unique_ptr<MessageChannel> channel;
    std::thread thread;
    std::atomic<bool> done = false;
    Reply deferred;
    bool waiting_for_stop = false;
  };

  void accept_loop();
  void serve(Connection& c);
  void reap();

  DeviceHost& host_;
  int listen_fd_;
  int wake_fd_;
  std::thread acceptor_;
  std::mutex m_;
  std::list<Connection> connections_;
  bool stopped_ = false;
};

}  // namespace kp::emulator
