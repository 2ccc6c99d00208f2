/*
 * Opens a connection to the control socket of an image's device and carries requests over it.
 * connect turns the socket's outcome into either a client that owns the descriptor or a message
 * naming the image folder. ask then sends one request and blocks until its reply is read, and may
 * be called again on the same client.
 */
#include "device_client.h"

#include <unistd.h>

#include "control_socket.h"
#include "message_channel.h"

namespace kp::emulator {

std::optional<DeviceClient> DeviceClient::connect(const ImageFolder& image, std::string& error) {
  int fd = -1;
  std::string why;
  switch (ControlSocket::connect_to(image.socket(), fd, why)) {
    case ControlSocket::ConnectResult::Connected: return DeviceClient(fd);
    case ControlSocket::ConnectResult::NoDevice:
      error = "no device is running for image " + image.path().string();
      break;
    case ControlSocket::ConnectResult::Denied:
      error = "not allowed to control the device of image " + image.path().string() + " (" + why + ")";
      break;
    case ControlSocket::ConnectResult::Failed:
      error = "cannot reach the device of image " + image.path().string() + ": " + why;
      break;
  }
  return std::nullopt;
}

// The source is left with -1, so its destructor closes nothing and the descriptor keeps one owner.
DeviceClient::DeviceClient(DeviceClient&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

DeviceClient::~DeviceClient() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<Reply> DeviceClient::ask(const Request& request, std::string& error) {
  // The channel closes its fd; it gets its own copy so that the client can ask again.
  MessageChannel channel(::dup(fd_));
  if (!channel.send_request(request)) {
    error = "the device closed the connection";
    return std::nullopt;
  }
  auto reply = channel.receive_reply(error);
  if (!reply) error = "the device did not answer (" + error + ")";
  return reply;
}

}  // namespace kp::emulator
