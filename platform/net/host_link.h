// The host side of forwarded connections. One I/O thread owns every host
// socket, does all host I/O without blocking anyone, and reports what
// happened through a callback. The only address it ever connects to is
// 127.0.0.1: the interface takes a port, never an address.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kp::net {

class HostLink {
 public:
  enum class Failure { None, Refused, TimedOut, Reset, Unreachable, NoResources, Other };

  struct Event {
    enum class Kind {
      Connected,   // the connection to the loopback port stands
      Failed,      // the connection could not be made (`failure`)
      Data,        // bytes arrived (`data`)
      Sent,        // `count` queued bytes were handed to the host
      PeerClosed,  // the peer finished sending
      Broken,      // the connection failed while open (`failure`)
    };
    std::uint64_t conn = 0;
    Kind kind = Kind::Connected;
    Failure failure = Failure::None;
    std::string data;
    std::size_t count = 0;
  };
  // Called on the I/O thread with the events of one round, in order.
  using Deliver = std::function<void(std::vector<Event>&)>;

  // Bytes delivered but not yet consumed, per connection, before reading stops.
  static constexpr std::size_t kReceiveWindow = 64 * 1024;
  // How long a closed connection may take to hand its last bytes to the peer.
  static constexpr std::chrono::seconds kCloseFlushLimit{10};
  // How long the host may take to make a connection before it counts as
  // timed out. A port on the loopback answers at once unless its listener's
  // queue is full.
  static constexpr std::chrono::seconds kConnectLimit{5};

  explicit HostLink(Deliver deliver);
  ~HostLink();
  HostLink(const HostLink&) = delete;
  HostLink& operator=(const HostLink&) = delete;

  // Ends the I/O thread and closes every host socket. Later requests are ignored.
  void stop();

  // Requests, from any thread. The thread starts with the first one. open
  // is false when the link cannot work (stopped, or no I/O thread); then no
  // event will come for that connection.
  bool open(std::uint64_t conn, std::uint16_t loopback_port);
  void write(std::uint64_t conn, std::string bytes);
  void shutdown_write(std::uint64_t conn);
  void consumed(std::uint64_t conn, std::size_t count);
  // Closes after the queued bytes are written (or kCloseFlushLimit passes).
  void close(std::uint64_t conn);
  // Closes at once, dropping what is queued.
  void abort(std::uint64_t conn);

  // Host connections attempted so far; each one is a new host socket.
  std::size_t connect_calls() const { return connect_calls_.load(); }
  // True while a request is queued, a connection is being made or bytes are
  // waiting to be written, i.e. while an event is still to come without
  // anyone else acting.
  bool busy() const;

 private:
  struct Command {
    enum class Kind { Open, Write, ShutdownWrite, Consumed, Close, Abort } kind;
    std::uint64_t conn;
    std::uint16_t port = 0;
    std::string bytes;
    std::size_t count = 0;
  };
  struct Conn {
    int fd = -1;
    bool connecting = false;
    std::chrono::steady_clock::time_point connect_deadline;
    bool peer_eof = false;
    bool shut_requested = false;
    bool shut_done = false;
    bool closing = false;
    std::chrono::steady_clock::time_point close_deadline;
    std::string out;
    std::size_t undelivered = 0;
  };

  bool post(Command c);
  void run();
  void apply(Command& c, std::vector<Event>& events);
  void service(std::uint64_t id, Conn& c, short revents, std::vector<Event>& events);
  void flush(std::uint64_t id, Conn& c, std::vector<Event>& events);
  void broken(std::uint64_t id, Conn& c, int error, std::vector<Event>& events);
  void drop(std::uint64_t id);
  bool conns_pending() const;

  Deliver deliver_;
  mutable std::mutex m_;
  std::deque<Command> commands_;
  bool started_ = false;
  bool stopping_ = false;
  int wake_fd_ = -1;
  std::thread thread_;
  std::atomic<std::size_t> connect_calls_{0};
  // Owned by the I/O thread.
  std::map<std::uint64_t, Conn> conns_;
  // Written by the I/O thread under m_, so busy() sees the state of the last round.
  bool conns_pending_ = false;
  bool active_ = false;  // a round is applying requests or delivering events
};

}  // namespace kp::net
