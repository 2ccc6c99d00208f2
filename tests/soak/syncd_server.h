// kestrum-syncd serving one device on a loopback port the system chooses,
// run as the administrator's desktop runs it: a child process whose terminal
// lines are read as they come.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ksoak {

class SyncdServer {
 public:
  // Starts serving `image`, keeping its inbox, outbox and history in `data`;
  // ok() says whether it came up.
  SyncdServer(const std::filesystem::path& image, const std::filesystem::path& data);
  ~SyncdServer();
  SyncdServer(const SyncdServer&) = delete;
  SyncdServer& operator=(const SyncdServer&) = delete;

  bool ok() const { return port_ != 0; }
  std::uint16_t port() const { return port_; }
  // How many lines it has written so far.
  std::size_t lines();
  // The first line from index `from` on that holds `text`, waiting for it up
  // to `limit` of host time.
  std::optional<std::string> wait_for(const std::string& text, std::size_t from, std::chrono::milliseconds limit);
  // The same, giving the line's index.
  std::optional<std::size_t> wait_for_index(const std::string& text, std::size_t from, std::chrono::milliseconds limit);
  // Everything it wrote from line `from` on, for a failure's report.
  std::string since(std::size_t from);

 private:
  void read(int fd);

  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
  std::thread reader_;
  std::mutex m_;
  std::condition_variable added_;
  std::vector<std::string> lines_;
};

}  // namespace ksoak
