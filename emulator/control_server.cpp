/*
 * One thread accepts connections and starts a further thread for each, which answers requests
 * until the peer leaves or asks for a stop. A stop request's reply is held back: stop() ends the
 * threads, and answer_stopped() sends the held replies once the device is down, so they must be
 * called in that order. m_ guards the list and the stop marks. The list keeps its elements in
 * place, which the threads' references rely on.
 */
#include "control_server.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "control_socket.h"

namespace kp::emulator {

ControlServer::ControlServer(int listen_fd, DeviceHost& host)
    : host_(host), listen_fd_(listen_fd), wake_fd_(::eventfd(0, EFD_CLOEXEC)) {
  acceptor_ = std::thread([this] { accept_loop(); });
}

ControlServer::~ControlServer() {
  stop();
  if (wake_fd_ >= 0) ::close(wake_fd_);
}

void ControlServer::accept_loop() {
  for (;;) {
    pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // The wake event is never read, so it stays set, and it is checked before a new connection.
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(m_);
    reap();
    if (stopped_) {
      ::close(fd);
      return;
    }
    auto& c = connections_.emplace_back();
    c.channel = std::make_unique<MessageChannel>(fd);
    c.thread = std::thread([this, &c] { serve(c); });
  }
}

void ControlServer::serve(Connection& c) {
  MessageChannel& ch = *c.channel;
  // A failed lookup gives -1, which does not match the owner's id either, so that peer is refused
  // too.
  if (ControlSocket::peer_uid(ch.fd()) != static_cast<long>(::geteuid())) {
    ch.send_reply(Reply::fail("only the owner of this image may control its device"));
    c.done = true;
    return;
  }
  for (;;) {
    std::string error;
    auto request = ch.receive_request(error);
    if (!request) {
      if (error != "connection closed") ch.send_reply(Reply::usage("bad request: " + error));
      break;
    }
    Reply reply = host_.handle(*request);
    if (reply.after_stop) {
      {
        std::lock_guard lock(m_);
        c.deferred = std::move(reply);
        c.waiting_for_stop = true;
      }
      host_.request_stop();
      break;
    }
    if (!ch.send_reply(reply)) break;
  }
  // Set last, since reap joins the thread while holding m_ and this thread must not need the lock
  // any more.
  c.done = true;
}

void ControlServer::reap() {
  for (auto it = connections_.begin(); it != connections_.end();) {
    if (it->done && !it->waiting_for_stop) {
      if (it->thread.joinable()) it->thread.join();
      it = connections_.erase(it);
    } else {
      ++it;
    }
  }
}

void ControlServer::stop() {
  {
    std::lock_guard lock(m_);
    if (stopped_) return;
    stopped_ = true;
  }
  const std::uint64_t one = 1;
  (void)!::write(wake_fd_, &one, sizeof one);
  if (acceptor_.joinable()) acceptor_.join();
  ::close(listen_fd_);
  listen_fd_ = -1;
  {
    std::lock_guard lock(m_);
    // Shutting the socket down wakes a thread blocked in receive. Connections waiting for the stop
    // keep theirs open for the reply.
    for (auto& c : connections_)
      if (!c.waiting_for_stop) ::shutdown(c.channel->fd(), SHUT_RDWR);
  }
  // Joined without m_, because a thread may still need it to store its held reply.
  for (auto& c : connections_)
    if (c.thread.joinable()) c.thread.join();
}

void ControlServer::answer_stopped() {
  std::lock_guard lock(m_);
  for (auto& c : connections_)
    if (c.waiting_for_stop) {
      c.deferred.after_stop = false;
      c.channel->send_reply(c.deferred);
      c.waiting_for_stop = false;
    }
  // The threads must already be joined by stop(): destroying a joinable std::thread ends the
  // program.
  connections_.clear();
}

}  // namespace kp::emulator
