/*
 * Sets up both ends of a Unix stream socket at a file path: listen_at for the device, connect_to
 * for the client, with peer_uid asking the kernel who is connected. Both ends build their address
 * through SocketAddress, which must be checked with valid() before use and must live until bind or
 * connect has returned.
 */
#include "control_socket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kp::emulator {

namespace {

// A socket address for `path`. Image folders deep enough to overflow
// sun_path are reached through a descriptor of the folder instead.
class SocketAddress {
 public:
  // sun_path holds 108 bytes on Linux, including the final zero, so a path of 108 characters or
  // more takes the detour and becomes something like /proc/self/fd/7/NAME. That name works only
  // while dir_fd_ is open.
  explicit SocketAddress(const std::filesystem::path& path) {
    std::string p = path.string();
    if (p.size() >= sizeof(addr_.sun_path)) {
      dir_fd_ = ::open(path.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (dir_fd_ < 0) return;
      p = "/proc/self/fd/" + std::to_string(dir_fd_) + "/" + path.filename().string();
      // The file name alone can still be too long; valid_ then stays false and the destructor
      // closes the folder.
      if (p.size() >= sizeof(addr_.sun_path)) return;
    }
    addr_.sun_family = AF_UNIX;
    std::memcpy(addr_.sun_path, p.c_str(), p.size() + 1);
    valid_ = true;
  }
  ~SocketAddress() {
    if (dir_fd_ >= 0) ::close(dir_fd_);
  }
  // A copy would close the same descriptor a second time.
  SocketAddress(const SocketAddress&) = delete;
  SocketAddress& operator=(const SocketAddress&) = delete;

  bool valid() const { return valid_; }
  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&addr_); }
  socklen_t size() const { return sizeof(addr_); }

 private:
  sockaddr_un addr_{};
  int dir_fd_ = -1;
  bool valid_ = false;
};

}  // namespace

int ControlSocket::listen_at(const std::filesystem::path& path, std::string& error) {
  SocketAddress addr(path);
  if (!addr.valid()) {
    error = "cannot make a socket address for " + path.string();
    return -1;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return -1;
  }
  // The caller holds the image's lock, so a socket file left here is stale.
  ::unlink(path.c_str());
  // Created private from the start: no moment at which others could connect.
  const mode_t old = ::umask(0177);
  // The mask 0177 leaves only the owner's read and write bits, 0600. It applies to the whole
  // process, so the old mask returns right after bind.
  const int rc = ::bind(fd, addr.get(), addr.size());
  const int bind_errno = errno;
  ::umask(old);
  if (rc != 0) {
    error = "cannot create " + path.string() + ": " + std::strerror(bind_errno);
    ::close(fd);
    return -1;
  }
  ::chmod(path.c_str(), 0600);
  if (::listen(fd, 64) != 0) {
    error = std::string("listen: ") + std::strerror(errno);
    ::close(fd);
    ::unlink(path.c_str());
    return -1;
  }
  return fd;
}

ControlSocket::ConnectResult ControlSocket::connect_to(const std::filesystem::path& path, int& fd,
                                                       std::string& error) {
  // Cleared first, so that a failed call leaves no usable-looking descriptor behind.
  fd = -1;
  SocketAddress addr(path);
  if (!addr.valid()) {
    error = "cannot make a socket address for " + path.string();
    return ConnectResult::Failed;
  }
  const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return ConnectResult::Failed;
  }
  int rc;
  do rc = ::connect(s, addr.get(), addr.size());
  while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    fd = s;
    return ConnectResult::Connected;
  }
  // Saved before close, which may change errno.
  const int e = errno;
  ::close(s);
  error = std::strerror(e);
  // No socket file, a file nobody listens on, or a path that runs through something other than a
  // folder: in each case no device is running there.
  if (e == ENOENT || e == ECONNREFUSED || e == ENOTDIR) return ConnectResult::NoDevice;
  if (e == EACCES || e == EPERM) return ConnectResult::Denied;
  return ConnectResult::Failed;
}

long ControlSocket::peer_uid(int fd) {
  // The kernel recorded these credentials when the connection was made; a later change of user in
  // the peer does not show.
  ucred cred{};
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return -1;
  return static_cast<long>(cred.uid);
}

}  // namespace kp::emulator
