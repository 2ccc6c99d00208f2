// A real TCP listener on the host's 127.0.0.1, for tests of forwarded
// connections. Every wait has a limit, so a broken device cannot hang a test.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ktest {

class LoopbackListener {
 public:
  LoopbackListener();  // an ephemeral port on 127.0.0.1
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  std::uint16_t port() const { return port_; }
  bool accept(std::chrono::milliseconds limit = std::chrono::seconds(5));
  // Reads until the peer finishes sending; nullopt on error or timeout.
  std::optional<std::string> read_all(std::chrono::milliseconds limit = std::chrono::seconds(5));
  // Reads until '\n' (included).
  std::optional<std::string> read_line(std::chrono::milliseconds limit = std::chrono::seconds(5));
  bool write(std::string_view bytes);
  void close_connection();

 private:
  int listen_fd_ = -1;
  int conn_fd_ = -1;
  std::uint16_t port_ = 0;
  std::string pending_;
};

// A port on 127.0.0.1 that nothing listens on (just released).
std::uint16_t unused_loopback_port();

}  // namespace ktest
