/*
 * Plays the remote side of a TCP connection with plain blocking sockets. The constructor binds and
 * listens, accept() takes a connection into conn_fd_, and the reads and writes then work on that
 * descriptor, so accept() has to succeed first. Both read methods wait through readable() against
 * one deadline per call. They share pending_, which holds bytes received beyond the line last
 * returned.
 */
#include "loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace ktest {

namespace {

int bound_socket(std::uint16_t* port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  // The zeroed port asks the system for a free one, which getsockname then reports.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("bind");
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  *port = ntohs(a.sin_port);
  return fd;
}

// Takes a point in time, so repeated waits share one budget instead of starting a new one for each
// chunk.
bool readable(int fd, std::chrono::steady_clock::time_point end) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    // Less than a millisecond rounds down to zero and counts as expired; poll would take a
    // negative value as no limit.
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(left.count()));
    if (r > 0) return true;
    if (r < 0 && errno != EINTR) return false;
  }
}

}  // namespace

LoopbackListener::LoopbackListener() {
  listen_fd_ = bound_socket(&port_);
  if (::listen(listen_fd_, SOMAXCONN) != 0) throw std::runtime_error("listen");
}

LoopbackListener::~LoopbackListener() {
  close_connection();
  if (listen_fd_ >= 0) ::close(listen_fd_);
}

bool LoopbackListener::accept(std::chrono::milliseconds limit) {
  if (!readable(listen_fd_, std::chrono::steady_clock::now() + limit)) return false;
  conn_fd_ = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
  return conn_fd_ >= 0;
}

std::optional<std::string> LoopbackListener::read_all(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // Bytes left over from read_line come first in the stream.
  std::string out = std::move(pending_);
  pending_.clear();
  char buf[8192];
  for (;;) {
    if (!readable(conn_fd_, end)) return std::nullopt;
    const ssize_t n = ::recv(conn_fd_, buf, sizeof buf, 0);
    if (n == 0) return out;
    if (n < 0) return std::nullopt;
    out.append(buf, static_cast<std::size_t>(n));
  }
}

std::optional<std::string> LoopbackListener::read_line(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  char buf[512];
  for (;;) {
    // One recv may bring several lines: from "a\nb\n" this call returns "a\n" and the next finds
    // "b\n" without waiting.
    if (auto nl = pending_.find('\n'); nl != std::string::npos) {
      std::string line = pending_.substr(0, nl + 1);
      pending_.erase(0, nl + 1);
      return line;
    }
    if (!readable(conn_fd_, end)) return std::nullopt;
    const ssize_t n = ::recv(conn_fd_, buf, sizeof buf, 0);
    if (n <= 0) return std::nullopt;
    pending_.append(buf, static_cast<std::size_t>(n));
  }
}

bool LoopbackListener::write(std::string_view bytes) {
  while (!bytes.empty()) {
    // Without MSG_NOSIGNAL, a peer that has gone would raise SIGPIPE and end the test process. A
    // send may take only part of the bytes, hence the loop.
    const ssize_t n = ::send(conn_fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void LoopbackListener::close_connection() {
  if (conn_fd_ >= 0) ::close(conn_fd_);
  conn_fd_ = -1;
}

std::uint16_t unused_loopback_port() {
  std::uint16_t port = 0;
  // Bound but never listened on, so a connect to it is refused.
  const int fd = bound_socket(&port);
  ::close(fd);
  return port;
}

}  // namespace ktest
