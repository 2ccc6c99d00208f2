// The server's side of the kiosks' network sessions: it hears each report on
// a loopback port, tells which of its devices sent it, and runs a session on
// that device while it goes on hearing the others.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "device_link.h"
#include "history.h"
#include "session.h"
#include "terminal.h"

namespace syncd {

struct ServerSettings {
  std::string listen_address = "127.0.0.1";  // always on the loopback
  std::uint16_t port = 0;
  std::vector<std::filesystem::path> devices;  // image folders
  std::filesystem::path data;                  // inbox\, outbox\, the history
  SessionSettings session;                     // inbox and outbox per device are set here
  // How long a connection may take to bring its report, host time.
  std::chrono::milliseconds report_limit{5000};
};

class Server {
 public:
  // Throws std::runtime_error when the settings cannot work (an address off
  // the loopback, two devices of one name, a port that is taken).
  Server(ServerSettings settings, History& history, Terminal& terminal);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // The port it listens on (the one asked for, or the one the system gave).
  std::uint16_t port() const { return port_; }
  // Serves until stop(); sessions still running end as "server stopped".
  void run();
  // From any thread or a signal handler.
  void stop();

 private:
  void hear(int connection, const std::string& peer);
  void handle_report(const std::string& bytes, const std::string& peer);
  DeviceLink* device_that_sent(const Report& report, std::size_t bytes);
  void start_session(DeviceLink& device, const Report& report, std::int64_t entry);
  void reap(bool all);

  ServerSettings settings_;
  History& history_;
  Terminal& terminal_;
  std::vector<std::unique_ptr<DeviceLink>> devices_;
  int listen_fd_ = -1;
  int wake_fd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_ = false;

  struct Running {
    std::thread thread;
    std::atomic<bool> done = false;
  };
  std::mutex m_;
  std::condition_variable session_ended_;
  std::list<Running> sessions_;
  std::set<std::string> in_session_;  // device names
};

}  // namespace syncd
