// The Unix socket in the image folder through which kdevice talks to a
// running device. The socket file is the owner's alone (mode 0600) and the
// device also checks each peer's user id, so only the owner's processes get in.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace kp::emulator {

class ControlSocket {
 public:
  // Binds and listens at `path`, replacing a stale socket file. Returns the
  // listening fd, or -1 with `error` set.
  static int listen_at(const std::filesystem::path& path, std::string& error);

  enum class ConnectResult { Connected, NoDevice, Denied, Failed };
  // Connects to `path`; fd is set when connected.
  static ConnectResult connect_to(const std::filesystem::path& path, int& fd, std::string& error);

  // The user id of the process at the other end, or -1.
  static long peer_uid(int fd);
};

}  // namespace kp::emulator
